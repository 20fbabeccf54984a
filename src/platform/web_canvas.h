// The web page's backend (built only for the browser): the framebuffer drawn
// on the page's canvas, keys from the canvas mapped to the window's codes
// (web_keys.h), the delays as real waits. A key read and a delay hand the
// browser back its event loop through Asyncify (a delay by emscripten_sleep,
// a key read until the next key arrives), so the program's flow stays as it
// is and the page stays alive while it waits.
//
// - The canvas is the page element "#screen"; its pixel size is the screen
//   size, so every screen pixel is one canvas pixel.
// - Keys typed during a delay wait for the next read; at most 16 wait, as in
//   a PC's key buffer, and a held key adds no repeats while one is waiting,
//   so releasing the space bar stops the animation at once.
// - F12 saves the screen as a PNG through the page, and F11 (or the page's
//   button, through lkw_save_screen_svg) as an SVG of the display list as
//   last shown, written by our own SVG writer; the program never sees
//   either key.
// - The mouse cursor starts hidden over the canvas, as under a PC mouse
//   driver. Positions are framebuffer pixels; the browser cannot move the
//   user's pointer, so a placed position is read back until the pointer
//   moves, and the limits clamp what is read back.
// - The page follows the program through Module.lkwWaits (key reads so far)
//   and Module.lkwWaiting ("key", "delay" or "" while the program works).
#pragma once

#include <memory>

#include "platform/backend.h"

std::unique_ptr<Backend> make_web_backend();

// The canvas's pixel size as the page set it before the program started.
struct CanvasSize {
  int width;
  int height;
};
CanvasSize web_canvas_size();
