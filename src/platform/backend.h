// The narrow interface between the platform layer and what shows the screen
// and delivers keys: an SDL2 window or the headless twin. The keyboard,
// clock, mouse and graphics device reach the backend only through this.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "graphics/device.h"

// The box a mouse position is confined to, as the program last set it; the
// two ends of a limit may come in either order. Every backend keeps one.
struct MouseLimits {
  int16_t min_x = 0, max_x = 32767, min_y = 0, max_y = 32767;
  void limit_x(int16_t a, int16_t b) {
    min_x = std::min(a, b);
    max_x = std::max(a, b);
  }
  void limit_y(int16_t a, int16_t b) {
    min_y = std::min(a, b);
    max_y = std::max(a, b);
  }
  int16_t clamp_x(int x) const { return static_cast<int16_t>(std::clamp<int>(x, min_x, max_x)); }
  int16_t clamp_y(int y) const { return static_cast<int16_t>(std::clamp<int>(y, min_y, max_y)); }
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Makes a screen of this size visible; false when there is no display.
  virtual bool open_display(int width, int height) = 0;
  virtual void close_display() = 0;
  // Brings what the user sees up to date with the framebuffer.
  virtual void present(const Framebuffer& screen) = 0;
  // Blocks for the next key code (0..255). May end the program: the window's
  // close button ends it with status 0, headless input running out with 3.
  virtual int read_key() = 0;
  virtual void wait(int milliseconds) = 0;
  // Whether read_key would return at once, asked without waiting, while the
  // program works (a search looking for a key that stops it). The window
  // takes its events meanwhile, so it stays responsive; the page hands the
  // browser its event loop for a moment. A backend that cannot tell says no.
  virtual bool key_waiting() { return false; }
  // Headless, time is virtual: a long computation shows its progress at
  // steps of its own work there, not of the clock, so the same keys give
  // the same screens.
  virtual bool time_is_virtual() const { return false; }

  virtual void mouse_show() = 0;
  virtual void mouse_hide() = 0;
  virtual int16_t mouse_read(int16_t& column, int16_t& row) = 0;
  virtual void mouse_set_position(int16_t column, int16_t row) = 0;
  virtual void mouse_limit_x(int16_t min, int16_t max) = 0;
  virtual void mouse_limit_y(int16_t min, int16_t max) = 0;
};

// The backend in use; until one is installed, a headless one with no keys.
Backend& backend();
void install_backend(std::unique_ptr<Backend> backend);
