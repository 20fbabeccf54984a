// getch: the screen is brought up to date, then one key code is read.
#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/graphics.h"

int getch() {
  if (graphics_open()) backend().present(framebuffer());
  return backend().read_key();
}
