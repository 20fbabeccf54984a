// A base for the tests' own backends: a display that always opens, shows
// nothing and has a mouse that never moves or clicks, so a test backend
// only says how it answers key reads and waits.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace test_support {

class ScriptBackend : public Backend {
 public:
  bool open_display(int, int) override { return true; }
  void close_display() override {}
  void present(const Framebuffer&) override {}
  void wait(int) override {}
  void mouse_show() override {}
  void mouse_hide() override {}
  int16_t mouse_read(int16_t& column, int16_t& row) override {
    column = row = 0;
    return 0;
  }
  void mouse_set_position(int16_t, int16_t) override {}
  void mouse_limit_x(int16_t, int16_t) override {}
  void mouse_limit_y(int16_t, int16_t) override {}
};

}  // namespace test_support
