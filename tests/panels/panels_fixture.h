// A fresh 640 x 480 headless screen opened by start_graphics for every
// test, and a few ways of looking at what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "panels/panel.h"
#include "graphics/device.h"
#include "platform/headless.h"
#include "support/test_support.h"

namespace panels_test {

// The smallest rectangle holding every pixel of a colour.
struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left; }
  bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "columns " << b.left << ".." << b.right << ", rows " << b.top << ".." << b.bottom;
}

inline Box box_of(uint8_t colour) {
  const Framebuffer& f = framebuffer();
  Box b{f.width, f.height, -1, -1};
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      if (f.at(x, y) != colour) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  }
  if (b.right < 0) return Box{};
  return b;
}

inline int count_of(uint8_t colour) {
  int n = 0;
  for (uint8_t p : framebuffer().pixels) n += p == colour;
  return n;
}

// True when every pixel of the rectangle (edges included) has the colour.
inline bool all_of(int left, int top, int right, int bottom, uint8_t colour) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (framebuffer().at(x, y) != colour) return false;
  return true;
}

inline std::vector<uint8_t> snapshot() { return framebuffer().pixels; }

class PanelsTest : public ::testing::Test {
 protected:
  void SetUp() override { open_screen(); }

  void TearDown() override {
    for (BuiltIn what : {BuiltIn::egavga_driver, BuiltIn::cga_driver, BuiltIn::small_stroked_font,
                         BuiltIn::sans_serif_stroked_font})
      fail_registration_for_test(what, false);
    set_screen_size(640, 480);
    reset_screen_state();
    test_support::start_headless();
  }

  // A new headless backend with these keys, and the screen opened afresh.
  void open_screen(const std::string& keys = "") {
    headless = &test_support::start_headless(keys);
    reset_screen_state();
    set_screen_size(640, 480);
    start_graphics();
  }

  HeadlessBackend* headless = nullptr;
};

}  // namespace panels_test
