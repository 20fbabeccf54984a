// Mouse operations in the terms of the screen and of panels, on top of the
// mouse driver. Pixel rows count downwards from the top of the screen.
#include "panels/mouse_ops.h"

#include "graphics/device.h"
#include "platform/mouse.h"

namespace {

double max_x() { return static_cast<double>(screen_max_x()); }
double max_y() { return static_cast<double>(screen_max_y()); }

}  // namespace

void mouse_show() { mouse_driver_show(); }

void mouse_hide() { mouse_driver_hide(); }

int16_t mouse_read(int16_t& column, int16_t& row) { return mouse_driver_read(column, row); }

void mouse_set_position(int16_t column, int16_t row) { mouse_driver_set_position(column, row); }

void mouse_limit_x(int16_t min, int16_t max) { mouse_driver_limit_x(min, max); }

void mouse_limit_y(int16_t min, int16_t max) { mouse_driver_limit_y(min, max); }

void mouse_limit_box(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  mouse_limit_x(left, right);
  mouse_limit_y(top, bottom);
}

void mouse_enter_panel(const Panel& p) {
  // One pixel inside the panel's lower-left corner.
  mouse_set_position(to_pixel(max_x() * p.x + 1), to_pixel(max_y() * (1 - p.y) - 1));
  mouse_show();
  // The vertical limits go bottom row first, the larger before the smaller;
  // the driver puts them in order.
  mouse_limit_box(to_pixel(max_x() * p.x), to_pixel(max_y() * (1 - p.y)),
                  to_pixel(max_x() * (p.x + p.width)), to_pixel(max_y() * ((1 - p.y) - p.height)));
}

int16_t mouse_read_panel(const Panel& p, double& u, double& v) {
  int16_t column = 0;
  int16_t row = 0;
  const int16_t buttons = mouse_read(column, row);
  u = (column / max_x() - p.x) / p.width;
  v = (1 - row / max_y() - p.y) / p.height;
  return buttons;
}

int16_t mouse_read_screen(double& a, double& b) {
  int16_t column = 0;
  int16_t row = 0;
  const int16_t buttons = mouse_read(column, row);
  a = column / max_x();
  b = 1 - row / max_y();
  return buttons;
}
