// delay: the screen is brought up to date, then the backend waits (really
// in the window, virtually headless).
#include "platform/clock.h"

#include "platform/backend.h"
#include "graphics/device.h"

void delay(int milliseconds) {
  if (graphics_open()) backend().present(framebuffer());
  backend().wait(milliseconds < 0 ? 0 : milliseconds);
}

bool time_is_virtual() { return backend().time_is_virtual(); }
