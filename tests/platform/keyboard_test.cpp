// getch and delay through the headless backend, and the terminal key source
// of a program without a window.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/sdl_window.h"
#include "support/test_support.h"

namespace {

TEST(Keyboard, GetchGivesOneCodePerCallInOrder) {
  // a, Enter, Backspace, Escape, Up (0 then 72), F1 (0 then 59), a blank.
  const std::string keys("a\r\b\x1b\0H\0; ", 9);
  HeadlessBackend& h = test_support::start_headless(keys);
  std::vector<int> codes;
  for (size_t i = 0; i < keys.size(); ++i) codes.push_back(getch());
  EXPECT_EQ(codes, (std::vector<int>{'a', key_enter, key_backspace, key_escape, key_extended, 72, key_extended, 59, ' '}));
  EXPECT_EQ(h.keys_left(), 0u);
  EXPECT_EQ(console_transcript(), "");
  // With the keys used up the program ends (status 3) rather than hang.
  EXPECT_EQ(test_support::run_to_end([] { getch(); }), 3);
}

TEST(Keyboard, AKeystrokeTakesAnExtendedKeyWhole) {
  // a, Up (0 72), F1 (0 59), Enter, then the ordinary reads: Down (0 80)
  // and PgUp (0 73) dropped whole, so their 80 ('P') and 73 ('I') are
  // never keys; z, and an extended key whose scan code is 0.
  const std::string keys("a\0H\0;\r\0P\0Iz\0\0", 13);
  HeadlessBackend& h = test_support::start_headless(keys);
  struct Expected {
    int code, scan;
    bool extended;
  };
  for (const Expected& e : {Expected{'a', 0, false}, Expected{key_extended, 72, true},
                            Expected{key_extended, 59, true}, Expected{key_enter, 0, false}}) {
    const Keystroke k = read_keystroke();
    EXPECT_EQ(k.code, e.code);
    EXPECT_EQ(k.scan, e.scan);
    EXPECT_EQ(k.extended(), e.extended);
  }
  EXPECT_EQ(read_ordinary_key(), 'z');
  const Keystroke last = read_keystroke();
  EXPECT_TRUE(last.extended());
  EXPECT_EQ(last.scan, 0);
  EXPECT_EQ(h.keys_left(), 0u);
}

TEST(Keyboard, AnUnreadLastMessageHoldsForOneKey) {
  HeadlessBackend& h = test_support::start_headless("abc");
  hold_unseen_console();  // nothing written: no key taken
  EXPECT_EQ(h.keys_left(), 3u);
  console_printf("Close Window");
  hold_unseen_console();  // the message waits for one key
  EXPECT_EQ(h.keys_left(), 2u);
  hold_unseen_console();  // and is seen now
  EXPECT_EQ(h.keys_left(), 2u);
  console_printf("Cannot open Results file\n");
  getch();  // a key read after the text: the user had it before them
  hold_unseen_console();
  EXPECT_EQ(h.keys_left(), 1u);
  // With no key to come (the window closed), the hold ends quietly.
  getch();
  console_printf("last words");
  EXPECT_EQ(test_support::run_to_end(hold_unseen_console), -1);
}

// Headless, time is virtual: the delays are counted, not waited (how fast
// that is is the benchmarks' business).
TEST(Clock, DelaysAreRecordedInOrderInVirtualTime) {
  HeadlessBackend& h = test_support::start_headless();
  delay(5000);
  delay(2000);
  delay(0);
  delay(-40);  // no wait backwards in time
  EXPECT_EQ(h.delays(), (std::vector<int>{5000, 2000, 0, 0}));
  EXPECT_EQ(h.virtual_time_ms(), 7000);
}

// Standard input replaced for the life of the object.
class StdinFrom {
 public:
  explicit StdinFrom(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
  ~StdinFrom() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  StdinFrom(const StdinFrom&) = delete;
  StdinFrom& operator=(const StdinFrom&) = delete;

 private:
  int saved_;
};

TEST(TerminalKeys, WithoutATerminalThereIsNoKeyAndTheWaitEndsTheProgram) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  ASSERT_EQ(write(pipe_fds[1], "x", 1), 1);  // a pipe with input is still no terminal
  StdinFrom stdin_from(pipe_fds[0]);
  EXPECT_EQ(read_terminal_key(), -1);

  std::unique_ptr<Backend> terminal = make_terminal_key_backend();
  EXPECT_FALSE(terminal->open_display(640, 480));
  EXPECT_EQ(test_support::run_to_end([&] { terminal->read_key(); }), 1);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

TEST(TerminalKeys, OneKeyInRawModeWithoutEchoAndTheTerminalRestored) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  ASSERT_NE(before.c_lflag & ICANON, 0u);
  StdinFrom stdin_from(slave);

  struct Case {
    std::string typed;
    int key;
  };
  const Case cases[] = {
      {"x", 'x'}, {"\r", 13}, {"\x7f", 8}, {"\x03", 3}, {"\x1b[A", 27}, {"q", 'q'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Typed once the read is waiting in raw mode, as a user would.
    std::thread typist([&] {
      termios now{};
      while (tcgetattr(slave, &now) == 0 && (now.c_lflag & ECHO) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_EQ(write(master, c.typed.data(), c.typed.size()), static_cast<ssize_t>(c.typed.size()));
    });
    EXPECT_EQ(read_terminal_key(), c.key);
    typist.join();
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
  }
  // Nothing was echoed back to the terminal.
  fcntl(master, F_SETFL, O_NONBLOCK);
  char echoed[64];
  EXPECT_LE(read(master, echoed, sizeof echoed), 0);

  // The terminal backend reads the same way.
  std::unique_ptr<Backend> terminal = make_terminal_key_backend();
  ASSERT_EQ(write(master, "k", 1), 1);
  EXPECT_EQ(terminal->read_key(), 'k');
  close(master);
  close(slave);
}

}  // namespace
