// The command line around the program: help, version, mistakes, and the
// start without a display.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iterator>

#include "flow/flow_fixture.h"
#include "graphics/device.h"
#include "graphics/png.h"

namespace flow_test {
namespace {

// The usage as the README gives it, every line.
constexpr const char* usage_text =
    "Usage: linkwright [--size WxH]\n"
    "       linkwright --headless [--keys FILE] [--shots DIR] [--size WxH]\n"
    "       linkwright --report NAME [--angles FROM:TO:STEP] [--equal-lead ANGLE] [--csv | --pdf FILE]\n"
    "       linkwright --motion NAME --angle A [--equal-lead ANGLE]\n"
    "       linkwright --compare NAME1 NAME2 [options]\n"
    "       linkwright --optimise NAME --save-as NEWNAME [options]\n"
    "       linkwright --help | --version\n"
    "\n"
    "Linkwright designs the shifting-link valve gear of a steam-engine cylinder.\n"
    "It works in the current folder: lkw_data.dat holds the engines, results.txt\n"
    "the motion of the last sweep, temp.dat the copy made by a deletion.\n"
    "\n"
    "  --headless   run without a window, in virtual time, with keys from --keys\n"
    "  --keys FILE  the keys, one byte per key code ('-', the default, reads\n"
    "               standard input); an extended key is the byte 0 and its scan\n"
    "               code; Enter is byte 13. FILE is a file or a pipe, and the\n"
    "               keys are at most 16 MiB (16777216 bytes) from any source\n"
    "  --shots DIR  write a PNG of the screen at every key wait, at every delay\n"
    "               and once at the end: DIR/0001.png, DIR/0002.png, ...\n"
    "  --shots-format png|svg|pdf  what --shots writes (png unless given)\n"
    "  --size WxH   screen size in pixels (headless default 640x480; the window\n"
    "               otherwise takes the largest multiple of 640x480 that fits)\n"
    "  --report     the notching table of a stored engine on the standard output\n"
    "  --motion     one setting's 180 crank positions as CSV (--report --help\n"
    "               tells the options of both)\n"
    "  --compare    two stored engines side by side: dimensions, notching tables\n"
    "               and figures of merit (--compare --help tells its options)\n"
    "  --optimise   the dimensions that give equal cut-offs at both ends, stored\n"
    "               as a new engine (--optimise --help tells its options)\n"
    "  --help       print this text\n"
    "  --version    print the version\n"
    "\n"
    "Exit status: 0 after Quit, 1 after a failure reported on the console,\n"
    "2 for a bad command line, 3 when the headless keys run out.\n";

TEST_F(FlowTest, HelpPrintsTheUsage) {
  const ProcessResult r = run_linkwright({"--help"}, in_dir());
  EXPECT_EQ(r.status, 0) << describe(r);
  EXPECT_EQ(r.out, usage_text);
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
      {"--headless", "--shots", "shots", "--shots-format", "jpeg"},
      {"--headless", "--shots", "shots", "--shots-format=SVG"},  // the formats are named in lower case
      {"--headless", "--shots-format", "svg"},                   // nothing to write without --shots
  };
  write_samples();
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.back());
    const ProcessResult r = run_linkwright(args, in_dir());
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_TRUE(r.err.ends_with(usage_text)) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(here("results.txt")));
  }

  // A keys file that cannot be read is named; the program does not start.
  const ProcessResult r = run_linkwright({"--headless", "--keys", "no-such-file"}, in_dir());
  EXPECT_EQ(r.status, 2) << describe(r);
  EXPECT_NE(r.err.find("'no-such-file'"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

// Each side of the screen from 64 to 8192 pixels, given after a blank or an
// "="; the program starts at that size (its first snapshot, the title,
// shows it) or refuses the command line.
TEST_F(FlowTest, ScreenSizesFrom64To8192PixelsASide) {
  struct Case {
    std::vector<std::string> size;
    int width, height;  // 0: refused
  };
  const Case cases[] = {
      {{"--size", "64x8192"}, 64, 8192}, {{"--size=8192x64"}, 8192, 64},   {{"--size=800x600"}, 800, 600},
      {{"--size", "63x480"}, 0, 0},      {{"--size", "640x63"}, 0, 0},     {{"--size=8193x480"}, 0, 0},
      {{"--size", "640x8193"}, 0, 0},    {{"--size=0x0"}, 0, 0},
  };
  write_samples();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.back());
    std::filesystem::remove_all(here("shots"));
    std::vector<std::string> args{"--headless", "--shots", here("shots").string()};
    args.insert(args.end(), c.size.begin(), c.size.end());
    const ProcessResult r = run_linkwright(args, in_dir());  // no keys: it stops at the engine name
    if (c.width == 0) {
      EXPECT_EQ(r.status, 2) << describe(r);
      EXPECT_NE(r.err.find("--size"), std::string::npos) << r.err;
      EXPECT_TRUE(r.err.ends_with(usage_text)) << r.err;
      EXPECT_FALSE(std::filesystem::exists(here("shots") / "0001.png"));
      continue;
    }
    EXPECT_EQ(r.status, 3) << describe(r);
    Framebuffer title;
    ASSERT_TRUE(read_png((here("shots") / "0001.png").string(), title));
    EXPECT_EQ(title.width, c.width);
    EXPECT_EQ(title.height, c.height);
  }
}

// A --shots folder that cannot be made is named, and the program does not
// start: status 2, no key read, nothing written.
TEST_F(FlowTest, AShotsFolderThatCannotBeMadeEndsWithStatus2) {
  write_samples();
  write_file(here("plain-file"), "not a folder");
  for (const std::filesystem::path& shots : {here("plain-file"), here("plain-file") / "shots"}) {
    SCOPED_TRACE(shots.string());
    const ProcessResult r = run_headless(pass_to_menu("15") + "6", {"--shots", shots.string()});
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_NE(r.err.find("'" + shots.string() + "'"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(here("results.txt")));
  }
  EXPECT_EQ(read_file(here("plain-file")), "not a folder");
}

// A keys source that is no file or pipe, or that gives more than 16 MiB,
// is refused before the program starts: status 2, the reason on the
// standard error, no file touched. A file of exactly 16 MiB is taken.
TEST_F(FlowTest, KeysSourcesThatAreNoFileOrTooLargeAreRefused) {
  write_samples();
  const std::string samples = read_file(here("lkw_data.dat"));
  std::filesystem::create_directory(here("keys_folder"));
  constexpr uintmax_t limit = 16u << 20;
  write_file(here("too_many.bin"), "");
  std::filesystem::resize_file(here("too_many.bin"), limit + 1);
  struct Case {
    std::string source;
    const char* message;
  };
  const Case cases[] = {
      {here("keys_folder").string(), "is a folder, not a file or a pipe\n"},
      {"/dev/zero", "linkwright: the keys file '/dev/zero' is a device, not a file or a pipe\n"},
      {here("too_many.bin").string(), "holds more keys than the 16777216 bytes (16 MiB) a headless run takes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const ProcessResult r = run_linkwright({"--headless", "--keys", c.source}, in_dir());
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(here("results.txt")));
    EXPECT_EQ(read_file(here("lkw_data.dat")), samples);
  }

  // Standard input that never ends is cut off at the limit.
  const std::optional<std::filesystem::path> sh = find_on_path("sh");
  if (sh) {
    ProcessOptions options = in_dir();
    const ProcessResult r =
        run_process(*sh, {"-c", "exec \"$0\" --headless < /dev/zero", linkwright_binary().string()}, options);
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_NE(r.err.find("linkwright: standard input holds more keys than"), std::string::npos) << r.err;
  }

  // At the limit itself: a pass, quit, and the rest of the keys unread.
  std::string keys = pass_to_menu("15") + "6";
  keys.resize(limit, '\0');
  write_file(here("at_limit.bin"), keys);
  const ProcessResult r = run_linkwright({"--headless", "--keys", here("at_limit.bin").string()}, in_dir());
  EXPECT_EQ(r.status, 0) << describe(r);
  EXPECT_TRUE(std::filesystem::exists(here("results.txt")));
}

// A named pipe is a keys source as a file is: the program waits for its
// writer and takes the keys as they come.
TEST_F(FlowTest, KeysFromANamedPipe) {
  write_samples();
  ASSERT_EQ(mkfifo(here("keys.pipe").c_str(), 0600), 0);
  RunningProcess running = start_linkwright({"--headless", "--keys", here("keys.pipe").string()}, in_dir());
  ASSERT_TRUE(running.started());
  const std::string keys = pass_to_menu("15") + "6";
  const int fd = open(here("keys.pipe").c_str(), O_WRONLY);  // waits for the program to open it
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write(fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  close(fd);
  const ProcessResult r = running.wait(60);
  EXPECT_EQ(r.status, 0) << describe(r);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(std::filesystem::exists(here("results.txt")));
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
