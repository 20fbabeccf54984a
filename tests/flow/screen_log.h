// What the in-process flow tests share: a backend that keeps the screen as
// it stood at every key read and every delay (with the background colour
// and whether "results.txt" existed then), texts drawn alone on an empty
// screen to compare with what a screen shows, and a tidy program-wide state
// in a folder of its own holding the sample engines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/engine_dialog.h"
#include "records/dimension_table.h"
#include "records/record_file.h"
#include "flow/flow_fixture.h"
#include "flow/main_loop.h"
#include "flow/main_menu.h"
#include "model/linkage_solver.h"
#include "model/motion_sweep.h"
#include "panels/panel.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "graphics/device.h"
#include "platform/headless.h"
#include "platform/program_end.h"
#include "support/script_backend.h"

namespace flow_test {

using test_support::run_to_end;

// One moment at which the program waited: for a key or for a delay.
struct Moment {
  bool key = false;  // a key read; otherwise a delay of ms
  int ms = 0;
  Framebuffer screen;
  int16_t background = 0;
  bool results_written = false;
};

// Everything the program waited at, in order. It outlives the backend that
// fills it, so the screens can still be looked at after drawing others.
struct Recording {
  std::vector<Moment> moments;
  size_t keys_left = 0;

  // The moment of the n-th key read (from 0).
  const Moment& at_key(size_t n) const {
    for (const Moment& m : moments)
      if (m.key && n-- == 0) return m;
    throw std::out_of_range("fewer key reads");
  }
  size_t key_reads() const {
    size_t n = 0;
    for (const Moment& m : moments) n += m.key;
    return n;
  }
  std::vector<int> delays() const {
    std::vector<int> d;
    for (const Moment& m : moments)
      if (!m.key) d.push_back(m.ms);
    return d;
  }
};

class ScreenLog final : public test_support::ScriptBackend {
 public:
  ScreenLog(std::string keys, Recording& recording) : keys_(std::move(keys)), recording_(recording) {
    recording_.keys_left = keys_.size();
  }
  int read_key() override {
    note(true, 0);
    if (next_ >= keys_.size()) end_program(3);
    recording_.keys_left = keys_.size() - next_ - 1;
    return static_cast<unsigned char>(keys_[next_++]);
  }
  void wait(int milliseconds) override { note(false, milliseconds); }

 private:
  void note(bool key, int ms) {
    recording_.moments.push_back(
        Moment{key, ms, framebuffer(), get_bk_colour(), std::filesystem::exists(results_file_name)});
  }
  std::string keys_;
  size_t next_ = 0;
  Recording& recording_;
};

// A rectangle of pixels, edges included.
struct Box {
  int left, top, right, bottom;
};

// The pixel rectangle a Panel of this geometry covers.
inline Box panel_box(double x, double y, double width, double height) {
  return Box{to_pixel(screen_max_x() * x), to_pixel(screen_max_y() * ((1 - y) - height)),
             to_pixel(screen_max_x() * (x + width)), to_pixel(screen_max_y() * (1 - y))};
}
inline Box inside(Box b, int by) { return Box{b.left + by, b.top + by, b.right - by, b.bottom - by}; }
inline Box whole_screen() { return Box{0, 0, screen_max_x(), screen_max_y()}; }

// A text at a pixel position in a font: the small font at the user size
// (1/1 by 3/2) or the sans-serif font at a fixed size.
struct Text {
  int column, row;
  std::string text;
  int16_t font = small_font;
  int16_t size = user_char_size;
};

inline Text panel_text(double x, double y, double width, double height, double u, double v, std::string text) {
  const Panel p{x, y, width, height, 0, 0};
  return Text{panel_column(p, u), panel_row(p, v), std::move(text)};
}
inline Text screen_text(double a, double b, std::string text, int16_t font = small_font,
                        int16_t size = user_char_size) {
  return Text{screen_column(a), screen_row(b), std::move(text), font, size};
}

// The texts drawn alone in white on an empty screen of the same size.
inline Framebuffer texts_alone(const std::vector<Text>& texts) {
  use_headless();
  start_graphics();
  set_colour(white);
  for (const Text& t : texts) {
    set_user_char_size(1, 1, 3, 2);
    set_text_style(t.font, horiz_dir, t.size);
    out_text_xy(t.column, t.row, t.text.c_str());
  }
  Framebuffer f = framebuffer();
  close_graphics();
  return f;
}

// Within the box, the pixels of this colour on the screen are exactly the
// texts' pixels: nothing missing, nothing more.
inline ::testing::AssertionResult shows_exactly(const Framebuffer& screen, Box box, uint8_t colour,
                                                const std::vector<Text>& texts) {
  const Framebuffer expected = texts_alone(texts);
  int missing = 0, extra = 0;
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) {
      const bool want = expected.at(x, y) == white;
      const bool got = screen.at(x, y) == colour;
      missing += want && !got;
      extra += got && !want;
    }
  }
  if (missing == 0 && extra == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << missing << " text pixels missing, " << extra
                                       << " more pixels of colour " << int{colour};
}

inline int count_colour(const Framebuffer& f, Box box, uint8_t colour) {
  int n = 0;
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x) n += f.at(x, y) == colour;
  return n;
}

inline int box_size(Box b) { return (b.right - b.left + 1) * (b.bottom - b.top + 1); }

inline int outside_count_not(const Framebuffer& f, Box box, uint8_t colour) {
  int n = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const bool in = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
      n += !in && f.at(x, y) != colour;
    }
  return n;
}

// A fresh program in a folder holding the two sample engines, on a 640 x
// 480 screen.
class InProcessFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    pass = Pass{};
    set_screen_size(640, 480);
    write_file(data_file_name, sample_record_file());
  }
  void TearDown() override {
    pass = Pass{};  // closes the record file before the folder goes
    reset_screen_state();
  }

  // The whole program on this fixture's pass, to its end.
  int run_whole_program() {
    return run_to_end([this] { run_program(pass); });
  }

  // The program's backend for these keys, with the console emptied; what
  // it waited at goes to seen.
  void keys(const std::string& k) {
    seen = Recording{};
    install_backend(std::make_unique<ScreenLog>(k, seen));
    console_reset_transcript();
  }

  TempDir dir;
  Recording seen;
  Pass pass;  // the engine the program works on, looked at afterwards
};

}  // namespace flow_test
