// The family of endings: each writes exactly what its name says on the
// stream it names, takes a key only when it says so, and ends with the
// status it is given.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/key_endings.h"
#include "platform/program_end.h"
#include "support/test_support.h"

namespace {

struct EndingCase {
  const char* name;
  std::function<void()> end;
  int status;
  std::string out;  // on standard output
  std::string err;  // on standard error
  bool takes_key;
  bool console_text;  // in the console's transcript (and so on the screen)
};

class Ending : public ::testing::TestWithParam<EndingCase> {};

TEST_P(Ending, WritesWhereItsNameSaysAndWaitsOnlyWhenItSays) {
  const EndingCase& c = GetParam();
  HeadlessBackend& h = test_support::start_headless("kk");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = test_support::run_to_end(c.end);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(err, c.err);
  EXPECT_EQ(h.keys_left(), c.takes_key ? 1u : 2u);
  EXPECT_EQ(console_transcript(), c.console_text ? c.out + c.err : "");
}

const std::string no_such_file = std::strerror(ENOENT);

INSTANTIATE_TEST_SUITE_P(
    Family, Ending,
    ::testing::Values(
        EndingCase{"silent", [] { end_program(4); }, 4, "", "", false, false},
        EndingCase{"stdout", [] { end_after_stdout_text(1, "Cannot %s file\n", "open Results"); }, 1,
                   "Cannot open Results file\n", "", false, true},
        EndingCase{"stdout_status_0", [] { end_after_stdout_text(0, "%s", "\n\n\nClose Window"); }, 0,
                   "\n\n\nClose Window", "", false, true},
        EndingCase{"report", [] { end_after_stderr_report(1, "Failed to create empty file", ENOENT); }, 1, "",
                   "Failed to create empty file: " + no_such_file + "\n", false, true},
        EndingCase{"report_of_errno",
                   [] {
                     errno = ENOENT;
                     end_after_stderr_report(1, "Failed to read 'Data' file");
                   },
                   1, "", "Failed to read 'Data' file: " + no_such_file + "\n", false, true},
        EndingCase{"stdout_and_key", [] { end_after_stdout_text_and_key(1, "Press any key to halt:"); }, 1,
                   "Press any key to halt:", "", true, true},
        EndingCase{"stderr_and_key",
                   [] { end_after_stderr_text_and_key(1, "Root must be bracketed Press any key\n\n"); }, 1,
                   "", "Root must be bracketed Press any key\n\n", true, true},
        EndingCase{"note", [] { end_after_stderr_note(3, "input ended\n"); }, 3, "", "input ended\n", false,
                   false}),
    [](const ::testing::TestParamInfo<EndingCase>& param) { return std::string(param.param.name); });

TEST(EndingAfterKey, AKeyWaitThatEndsTheProgramItselfKeepsItsOwnStatus) {
  // No key left: the wait ends the run (status 3 headless) after the
  // message was written, whatever status the failure meant to give.
  test_support::start_headless("");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(
      test_support::run_to_end([] { end_after_stderr_text_and_key(1, "The gear cannot be assembled\n"); }),
      3);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "The gear cannot be assembled\ninput ended\n");
}

}  // namespace
