// The command line around the program: help, version, mistakes, and the
// start without a display.
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "flow/flow_fixture.h"
#include "platform/graphics.h"
#include "platform/png.h"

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

// Keys from a file, a snapshot at every wait numbered in order, another
// screen size: the same results as from standard input at the usual size.
TEST_F(FlowTest, HeadlessKeysFromAFileWithShotsAtAnotherSize) {
  write_samples();
  const std::string keys = pass_to_menu("15") + "6";
  write_file(here("keys.bin"), keys);
  const ProcessResult r = run_linkwright(
      {"--headless", "--keys", here("keys.bin").string(), "--shots", here("shots").string(), "--size", "800x600"},
      in_dir());
  ASSERT_EQ(r.status, 0) << describe(r);
  EXPECT_EQ(r.err, "");
  const std::string results = read_file(here("results.txt"));

  // The title's delay, one per key, the please-wait delay, the end.
  const size_t shots = 1 + keys.size() + 1 + 1;
  EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(here("shots")), {})), shots);
  for (size_t n = 1; n <= shots; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%04zu.png", n);
    Framebuffer f;
    ASSERT_TRUE(read_png((here("shots") / name).string(), f)) << name;
    EXPECT_EQ(f.width, 800);
    EXPECT_EQ(f.height, 600);
  }

  std::filesystem::remove(here("results.txt"));
  ASSERT_EQ(run_headless(keys).status, 0);
  EXPECT_EQ(read_file(here("results.txt")), results);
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
