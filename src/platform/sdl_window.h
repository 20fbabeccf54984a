// The SDL2 window backend: the framebuffer scaled to the window with its
// aspect kept, keys mapped to the keyboard's codes, key repeat kept, the
// close button ending the program with status 0, F12 saving a PNG.
#pragma once

#include <memory>

#include "platform/backend.h"

// A window backend, or nullptr when no real display is available (the
// offscreen and dummy video drivers count as none unless SDL_VIDEODRIVER
// asked for them).
std::unique_ptr<Backend> make_sdl_backend();
