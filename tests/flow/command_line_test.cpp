// The command line around the program: help, version, mistakes, and the
// start without a display.
#include <filesystem>

#include "flow/flow_fixture.h"

namespace flow_test {
namespace {

TEST_F(FlowTest, HelpPrintsTheUsage) {
  const ProcessResult r = run_linkwright({"--help"}, in_dir());
  EXPECT_EQ(r.status, 0) << describe(r);
  EXPECT_TRUE(r.out.starts_with("Usage: linkwright")) << r.out;
  EXPECT_NE(r.out.find("--headless"), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // no file touched
}

TEST_F(FlowTest, VersionPrintsTheVersion) {
  const ProcessResult r = run_linkwright({"--version"}, in_dir());
  EXPECT_EQ(r.status, 0) << describe(r);
  EXPECT_EQ(r.out, "Version C-3\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(FlowTest, BadArgumentsPrintTheUsageAndEndWithStatus2) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"extra"},
      {"-h"},  // only --help asks for the usage
      {"--headless", "--keys"},
      {"--keys", "keys.bin"},  // --keys belongs to --headless
      {"--headless", "--size", "640"},
      {"--headless", "--size", "10x10"},
      {"--headless", "--size=640x-480"},
      {"--version=2"},
  };
  write_samples();
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.back());
    const ProcessResult r = run_linkwright(args, in_dir());
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_NE(r.err.find("Usage: linkwright"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(here("results.txt")));
  }

  // A keys file that cannot be read is named; the program does not start.
  const ProcessResult r = run_linkwright({"--headless", "--keys", "no-such-file"}, in_dir());
  EXPECT_EQ(r.status, 2) << describe(r);
  EXPECT_NE(r.err.find("'no-such-file'"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

// Without a display the window cannot open: the graphics start-up failure
// with the pointer to the headless mode, and no invisible wait for a key
// that cannot come (there is no terminal either).
TEST_F(FlowTest, NoDisplayReportsTheFailureAndEnds) {
  write_samples();
  ProcessOptions options = in_dir();
  options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  options.timeout_seconds = 30;
  const ProcessResult r = run_linkwright({}, options);
  EXPECT_EQ(r.status, 1) << describe(r);
  EXPECT_FALSE(r.timed_out);
  EXPECT_NE(r.out.find("Graphics error: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("linkwright --headless"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Press any key to halt:"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(here("results.txt")));
}

}  // namespace
}  // namespace flow_test
