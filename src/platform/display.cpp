/*
 * Opens the graphics device only after the backend's display has opened.
 */
#include "platform/display.h"

#include "graphics/device.h"
#include "platform/backend.h"

void open_graphics() {
  // Checked first: a refusal requests no display.
  if (!device_can_open()) return;
  if (!backend().open_display(requested_screen_width(), requested_screen_height())) {
    device_display_missing();
    return;
  }
  open_device();
}
