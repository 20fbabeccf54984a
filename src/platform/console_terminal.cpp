// Keys from the terminal for a program that has no window, and the backend
// that serves such a program: it shows nothing, so opening the display fails
// and the graphics start-up reports it; the one key that report waits for
// comes from the terminal.
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/sdl_window.h"

int read_terminal_key() {
  const int fd = STDIN_FILENO;
  if (isatty(fd) != 1) return -1;
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return -1;
  termios raw = saved;
  // No line editing, no echo, and Ctrl+C read as a key rather than killing
  // the process with the terminal left raw.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return -1;

  // A key that sends several bytes (an escape sequence, a UTF-8 character)
  // arrives in one burst: read it whole, keep its first byte.
  unsigned char bytes[32];
  ssize_t n;
  do {
    n = read(fd, bytes, sizeof bytes);
  } while (n < 0 && errno == EINTR);
  // Restore the terminal and drop whatever else was typed, so none of it
  // reaches the shell afterwards.
  tcsetattr(fd, TCSAFLUSH, &saved);
  if (n < 1) return -1;

  const unsigned char key = bytes[0];
  if (key == '\n' || key == '\r') return 13;
  if (key == 127 || (saved.c_cc[VERASE] != _POSIX_VDISABLE && key == saved.c_cc[VERASE])) return 8;
  return key;
}

namespace {

// No screen: nothing to open or show; keys from the terminal; real time.
class TerminalKeyBackend final : public Backend {
 public:
  bool open_display(int, int) override { return false; }
  void close_display() override {}
  void present(const Framebuffer&) override {}

  // With no terminal to read from, no key can ever come: the wait ends the
  // program with status 1, the status of a failed graphics start-up, which
  // is the only wait a program without a screen reaches.
  int read_key() override {
    const int key = read_terminal_key();
    if (key < 0) end_program(1);
    return key;
  }

  void wait(int milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, milliseconds)));
  }

  // No pointer: it stays where it was placed, inside its limits, with no
  // buttons pressed.
  void mouse_show() override {}
  void mouse_hide() override {}
  int16_t mouse_read(int16_t& column, int16_t& row) override {
    column = limits_.clamp_x(column_);
    row = limits_.clamp_y(row_);
    return 0;
  }
  void mouse_set_position(int16_t column, int16_t row) override {
    column_ = column;
    row_ = row;
  }
  void mouse_limit_x(int16_t min, int16_t max) override { limits_.limit_x(min, max); }
  void mouse_limit_y(int16_t min, int16_t max) override { limits_.limit_y(min, max); }

 private:
  int16_t column_ = 0, row_ = 0;
  MouseLimits limits_;
};

}  // namespace

std::unique_ptr<Backend> make_terminal_key_backend() { return std::make_unique<TerminalKeyBackend>(); }
