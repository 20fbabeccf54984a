// The headless backend: scripted key bytes, virtual time, numbered
// snapshots at every key wait and delay, and the end of the keys ending the
// program with status 3.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "graphics/png.h"
#include "support/screen_fixture.h"

namespace platform_test {
namespace {

using Headless = ScreenTest;

TEST_F(Headless, EveryByteIsOneKeyCodeInOrder) {
  // Extended keys are 0 and their scan code; bytes above 127 stay positive.
  const std::string keys("Y\0H\0D\r\b\x1b\xC8\xFF", 10);
  HeadlessBackend& h = test_support::start_headless(keys);
  h.push_keys(std::string("\0Q", 2));  // more keys go after those given
  std::vector<int> codes;
  for (int i = 0; i < 12; ++i) codes.push_back(getch());
  EXPECT_EQ(codes, (std::vector<int>{'Y', 0, 72, 0, 68, 13, 8, 27, 200, 255, 0, 81}));
  EXPECT_EQ(h.keys_left(), 0u);
}

TEST_F(Headless, InputEndedEndsTheProgramWithStatusThree) {
  HeadlessBackend& h = test_support::start_headless("x");
  EXPECT_EQ(getch(), 'x');
  testing::internal::CaptureStderr();
  EXPECT_EQ(test_support::run_to_end([] { getch(); }), 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "input ended\n");
  // It stays ended: every later wait for a key ends again.
  testing::internal::CaptureStderr();
  EXPECT_EQ(test_support::run_to_end([] { getch(); }), 3);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(h.key_waits(), 3);
  // More keys given later are read.
  h.push_keys("z");
  EXPECT_EQ(getch(), 'z');
}

TEST_F(Headless, TimeIsVirtualAndEveryDelayIsRecorded) {
  HeadlessBackend& h = test_support::start_headless("k");
  delay(5000);
  getch();
  delay(2000);
  delay(2000);
  EXPECT_EQ(h.delays(), (std::vector<int>{5000, 2000, 2000}));
  EXPECT_EQ(h.virtual_time_ms(), 9000);
}

TEST_F(Headless, SnapshotsAreNumberedAndShowTheScreenAtEachWait) {
  test_support::TempDir dir;
  HeadlessBackend& h = use_headless(HeadlessOptions{"ab", dir.path().string()});
  open_graphics();
  ASSERT_EQ(graph_result(), gr_ok);
  std::vector<Framebuffer> seen;
  set_fill_style(solid_fill, red);
  bar(0, 0, 100, 100);
  seen.push_back(framebuffer());
  getch();
  set_fill_style(solid_fill, blue);
  bar(50, 50, 300, 200);
  seen.push_back(framebuffer());
  delay(2000);
  set_colour(yellow);
  line(0, 479, 639, 0);
  seen.push_back(framebuffer());
  getch();
  testing::internal::CaptureStderr();
  EXPECT_EQ(test_support::run_to_end([] { getch(); }), 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "input ended\n");

  EXPECT_EQ(h.shots_written(), 3);
  for (size_t k = 0; k < seen.size(); ++k) {
    SCOPED_TRACE(k + 1);
    char name[32];
    std::snprintf(name, sizeof name, "%04zu.png", k + 1);
    Framebuffer shot;
    ASSERT_TRUE(read_png((dir.path() / name).string(), shot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.pixels, seen[k].pixels);
  }
  // The run that ran out of keys left no picture of its own.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "0004.png"));
}

TEST_F(Headless, OnlyA255IsAKeyPressedWhileTheProgramWorks) {
  // Looks while working: ordinary keys wait for the next key read; 255s
  // are looks let pass, one snapshot each, the last of them the key.
  test_support::TempDir dir;
  const std::string busy(1, static_cast<char>(headless_busy_key));
  HeadlessBackend& h = use_headless(HeadlessOptions{"a" + busy + busy + busy + "b" + busy, dir.path().string()});
  EXPECT_TRUE(time_is_virtual());
  EXPECT_FALSE(key_waiting());  // 'a' is for a key read, not for the work
  EXPECT_EQ(getch(), 'a');
  std::vector<bool> looks;
  for (int k = 0; k < 4; ++k) looks.push_back(key_waiting());
  EXPECT_EQ(looks, (std::vector<bool>{false, false, true, true}));  // waiting until read
  EXPECT_EQ(getch(), 255);
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(getch(), 'b');
  EXPECT_TRUE(key_waiting());  // the last byte of the script
  EXPECT_EQ(getch(), 255);
  EXPECT_FALSE(key_waiting());  // none left: no key, and the program goes on
  // One snapshot a byte, as at every key read.
  EXPECT_EQ(h.shots_written(), 6);
  EXPECT_EQ(h.keys_left(), 0u);
}

TEST_F(Headless, WithoutAFolderNothingIsWrittenAndAMissingFolderIsReported) {
  test_support::TempDir dir;
  HeadlessBackend& quiet = test_support::start_headless("a");
  delay(10);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(quiet.shots_written(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  HeadlessBackend& h = use_headless(HeadlessOptions{"a", (dir.path() / "missing").string()});
  testing::internal::CaptureStderr();
  EXPECT_EQ(getch(), 'a');  // the key still comes
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write the snapshot"), std::string::npos) << err;
  EXPECT_EQ(h.shots_written(), 0);
}

}  // namespace
}  // namespace platform_test
