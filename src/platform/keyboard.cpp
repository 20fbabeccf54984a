// getch: the screen is brought up to date, then one key code is read.
#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/console.h"
#include "graphics/device.h"
#include "platform/program_end.h"

int getch() {
  if (graphics_open()) backend().present(framebuffer());
  console_mark_seen();
  return backend().read_key();
}

bool key_waiting() {
  if (graphics_open()) backend().present(framebuffer());
  return backend().key_waiting();
}

Keystroke read_keystroke() {
  Keystroke k;
  k.code = getch();
  if (k.extended()) k.scan = getch();
  return k;
}

int read_ordinary_key() {
  for (;;) {
    const Keystroke k = read_keystroke();
    if (!k.extended()) return k.code;
  }
}

void hold_unseen_console() {
  if (!console_unseen()) return;
  try {
    getch();
  } catch (const ProgramEnd&) {
    // Closing the window is the user's answer; the program's own status stands.
  }
}
