// Rasterisation into a framebuffer, in absolute pixel coordinates, inside a
// clip rectangle that always lies within the framebuffer. The graphics
// device (graphics.cpp) turns its drawing state into these calls.
//
// Promises:
// - Nothing is written outside the clip rectangle, whatever the arguments;
//   the work done is bounded by the part of the shape inside it, so a line
//   or circle thousands of screens long costs no more than one on screen.
// - Lines are exact integer rasterisations with both end points drawn: for
//   a line whose major axis runs n steps, step t lies at the minor offset
//   t * minor / n rounded half up. A clipped line keeps its pattern phase.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/device.h"

struct ClipRect {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool empty() const { return right < left || bottom < top; }
};

// The smallest rectangle holding a set of pixels; empty while right < left.
struct PixelBox {
  int64_t left = 0, top = 0, right = -1, bottom = -1;
  void add(int64_t x, int64_t y) {
    if (right < left) {
      left = right = x;
      top = bottom = y;
      return;
    }
    if (x < left) left = x;
    if (x > right) right = x;
    if (y < top) top = y;
    if (y > bottom) bottom = y;
  }
};

// How a line is drawn: colour, the 16-bit on/off pattern (bit 15 first,
// restarting at the start of every line), how many pixels each pattern bit
// covers, and the width across the major axis. When ink is set, every pixel
// the line writes is added to it.
struct Pen {
  uint8_t colour = 15;
  uint16_t pattern = 0xFFFF;
  int bit_length = 1;
  int width = 1;
  PixelBox* ink = nullptr;
};

void raster_line(Framebuffer& fb, const ClipRect& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                 const Pen& pen);

// Every pixel of the rectangle, both corners included (normalised).
void raster_fill_rect(Framebuffer& fb, const ClipRect& clip, int64_t left, int64_t top, int64_t right,
                      int64_t bottom, uint8_t colour);

// The interior of a polygon (even-odd rule, pixel centres on or right of a
// crossing and left of the next), without its edges.
struct Point64 {
  int64_t x, y;
};
void raster_polygon_interior(Framebuffer& fb, const ClipRect& clip, std::span<const Point64> corners,
                             uint8_t colour);

// An arc of a circle, or the whole circle when full is set: angles in whole
// degrees counter-clockwise from +x as seen on the screen (y down), from
// start round to end. width 1 draws the one-pixel circle whose extreme
// pixels lie exactly r from the centre; a wider pen draws the ring of
// pixels from r - (width - 1) / 2 to r + width / 2. r 0 draws the centre
// pixel; a negative r draws nothing.
void raster_arc(Framebuffer& fb, const ClipRect& clip, int64_t cx, int64_t cy, int64_t r, int width,
                bool full, int64_t start_deg, int64_t end_deg, uint8_t colour);
