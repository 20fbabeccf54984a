// The stroke fonts as tables compiled into the program (generated at build
// time from the Hershey data by tools/hershey_embed.cpp). Coordinates are
// font units with y growing downwards; a glyph is a run of points joined by
// strokes, the pair (stroke_pen_up, stroke_pen_up) lifting the pen.
#pragma once

#include <cstdint>

constexpr int8_t stroke_pen_up = -128;
constexpr int stroke_first_code = 32;  // glyph 0 is the blank

struct StrokeGlyph {
  int8_t left, right;  // bounds: the advance is right - left
  uint16_t first;      // index of the first point in the font's coords
  uint16_t count;      // number of points (pen-ups included)
};

struct StrokeFont {
  const StrokeGlyph* glyphs;
  int glyph_count;
  const int8_t* coords;  // x, y pairs
  int cap_top;           // top of the capitals
  int baseline;          // foot of the capitals
  int highest;           // highest point of any glyph
  int lowest;            // lowest point of any glyph (descenders)
};

extern const StrokeFont small_stroke_font;
extern const StrokeFont sans_stroke_font;
