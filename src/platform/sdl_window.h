// The SDL2 window backend: the framebuffer scaled to the window with its
// aspect kept, keys mapped to the keyboard's codes, key repeat kept, the
// close button ending the program with status 0, F12 saving a PNG and F11
// an SVG.
//
// - The window is titled "Linkwright Valvegear", resizable, and shows the
//   screen as large as fits with black bars where the aspect differs
//   (pixel-exact at whole multiples of the screen size).
// - Every present, and every exposure or resize while waiting, repaints it.
// - Printable keys come through the system's text input, so the user's
//   keyboard layout holds; only ASCII characters reach the program.
// - Keys typed during a delay wait for the next read; at most 16 wait, as in
//   a PC's key buffer, and a held key adds no repeats while one is waiting,
//   so releasing the space bar stops the animation at once.
// - F12 writes linkwright-0001.png, linkwright-0002.png, ... (the first
//   number not yet used) in the current directory, and F11 the screen as
//   vector graphics in linkwright-0001.svg, ... (the device's display list
//   as last shown, kept from the window's start); the program never sees
//   either key. Success or failure is told on stderr (not the console).
// - The mouse cursor starts hidden, as under a PC mouse driver. Positions are
//   framebuffer pixels; the limits clamp what is read back and do not trap
//   the user's pointer.
#pragma once

#include <memory>

#include "platform/backend.h"

// A window backend, or nullptr when no real display is available (the
// offscreen and dummy video drivers count as none unless SDL_VIDEODRIVER
// asked for them).
std::unique_ptr<Backend> make_sdl_backend();

// The best screen size for the display: the largest whole multiple of
// 640 x 480 that fits its usable area (at least 640 x 480), so the screen is
// drawn at that size and shown pixel for pixel.
struct WindowSize {
  int width;
  int height;
};
WindowSize best_screen_size();

// The backend for a program without a window (no display): open_display
// fails, so the graphics start-up reports the failure; read_key takes one
// key from the terminal (read_terminal_key of keyboard.h) and, when there is
// no terminal, ends the program with status 1 at once, since no key can
// come; waits are real time; the mouse is a pointer that never moves.
std::unique_ptr<Backend> make_terminal_key_backend();

// The SDL window of a window backend (nullptr for any other backend or when
// no window is open), for tests that look at what the window shows.
struct SDL_Window;
SDL_Window* sdl_window_of(Backend& backend);
