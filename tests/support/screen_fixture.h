// A freshly opened headless screen for every test, and ways of looking at
// what was drawn on it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <utility>

#include "graphics/device.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "support/test_support.h"

namespace platform_test {

using Pixels = std::set<std::pair<int, int>>;

// Every pixel of the screen that has this colour.
inline Pixels pixels_of(uint8_t colour) {
  const Framebuffer& f = framebuffer();
  Pixels p;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (f.at(x, y) == colour) p.insert({x, y});
  return p;
}

// Every pixel that is not the colour.
inline Pixels pixels_not(uint8_t colour) {
  const Framebuffer& f = framebuffer();
  Pixels p;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (f.at(x, y) != colour) p.insert({x, y});
  return p;
}

// The smallest rectangle holding a set of pixels.
struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool operator==(const Box&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "columns " << b.left << ".." << b.right << ", rows " << b.top << ".." << b.bottom;
}
inline Box box_of(const Pixels& p) {
  if (p.empty()) return Box{};
  Box b{1 << 30, 1 << 30, -1, -1};
  for (const auto& [x, y] : p) {
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  return b;
}

inline Pixels rect_pixels(int left, int top, int right, int bottom) {
  Pixels p;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) p.insert({x, y});
  return p;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { open_screen(640, 480); }
  void TearDown() override {
    for (BuiltIn b : {BuiltIn::egavga_driver, BuiltIn::cga_driver, BuiltIn::small_stroked_font,
                      BuiltIn::sans_serif_stroked_font})
      fail_registration_for_test(b, false);
    close_graphics();
    set_screen_size(640, 480);
    test_support::start_headless();
  }

  // A new headless backend and a screen of this size, black.
  static void open_screen(int width, int height) {
    test_support::start_headless();
    set_screen_size(width, height);
    open_graphics();
    ASSERT_EQ(graph_result(), gr_ok);
  }
};

}  // namespace platform_test
