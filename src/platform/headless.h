// The headless backend: no window; keys come from a byte string (one byte
// one key code, so an extended key is the byte 0 then its scan code), time
// is virtual, and a PNG of the screen can be written at every key wait, at
// every delay and once at the end. When its keys run out it writes
// "input ended" on stderr and ends the program with status 3. Snapshots
// as SVG or PDF keep the device's display list from the start.
//
// While the program works with a key able to stop it (a search), no key of
// the script counts as pressed but the byte 255, which no key of the
// keyboard gives: it is a key pressed during the work. The program looks
// for a waiting key at fixed steps of its work (time being virtual); at
// each look a 255 next in the script is one look the user let pass (it is
// used up and a snapshot written), and the last of a run of them is the
// key pressed, read then as any key is read. So N bytes of 255 stop the
// work at its N-th look, the same look on every run; at an ordinary key
// wait a 255 is read as the key code 255, which no screen acts on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

// The byte of a key pressed while the program works (see above).
constexpr unsigned char headless_busy_key = 255;

// What a snapshot is written as: a PNG of the framebuffer, or the display
// list (graphics/display_list.h) as an SVG or a one-page PDF at a point per
// pixel (graphics/vector_output.h).
enum class ShotFormat { png, svg, pdf };

struct HeadlessOptions {
  std::string keys;       // the key codes, in order
  std::string shots_dir;  // empty: no snapshots; else DIR/0001.png, DIR/0002.png, ...
  ShotFormat shots_format = ShotFormat::png;  // DIR/0001.svg, ... or DIR/0001.pdf, ...
};

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(HeadlessOptions options);

  void push_keys(std::string_view keys);
  size_t keys_left() const;
  const std::vector<int>& delays() const { return delays_; }  // every delay, in order
  long long virtual_time_ms() const { return virtual_time_ms_; }
  int key_waits() const { return key_waits_; }
  int shots_written() const { return shots_written_; }
  void write_shot();  // the next numbered snapshot, if a folder was given

  // The scripted mouse.
  void set_mouse(int16_t column, int16_t row, int16_t buttons);
  bool mouse_visible() const { return mouse_visible_; }
  int16_t mouse_min_x() const { return limits_.min_x; }
  int16_t mouse_max_x() const { return limits_.max_x; }
  int16_t mouse_min_y() const { return limits_.min_y; }
  int16_t mouse_max_y() const { return limits_.max_y; }

  bool open_display(int width, int height) override;
  void close_display() override;
  void present(const Framebuffer& screen) override;
  int read_key() override;
  void wait(int milliseconds) override;
  bool key_waiting() override;
  bool time_is_virtual() const override { return true; }
  void mouse_show() override;
  void mouse_hide() override;
  int16_t mouse_read(int16_t& column, int16_t& row) override;
  void mouse_set_position(int16_t column, int16_t row) override;
  void mouse_limit_x(int16_t min, int16_t max) override;
  void mouse_limit_y(int16_t min, int16_t max) override;

 private:
  HeadlessOptions options_;
  std::string keys_;
  size_t next_key_ = 0;
  std::vector<int> delays_;
  long long virtual_time_ms_ = 0;
  int key_waits_ = 0;
  int shots_written_ = 0;
  bool mouse_visible_ = false;
  int16_t mouse_x_ = 0, mouse_y_ = 0, buttons_ = 0;
  MouseLimits limits_;
};

// Installs a fresh headless backend (and returns it) for a test or a
// scripted run.
HeadlessBackend& use_headless(HeadlessOptions options = {});
