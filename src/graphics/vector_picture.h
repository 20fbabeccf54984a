// A display list (display_list.h) as shapes in continuous coordinates, the
// one description both vector writers draw from (cairo's in
// vector_cairo.cpp, the plain SVG text in vector_svg.cpp), so they cannot
// disagree on where anything lies.
//
// Coordinates: x to the right, y down, one unit per screen pixel; pixel
// (x, y) is the unit square from (x, y) to (x + 1, y + 1), so the raster's
// pixel centres lie at half units. How each operation becomes a shape:
//   - a line runs from the centre of its first pixel to the centre of its
//     last, lengthened by half a step of its major axis at both ends with
//     butt caps, so it covers its end pixels as the raster does; it is the
//     pen's width across its major axis, as the raster's band of pixels is
//     (so a slanted line is narrower across itself, and a pen of even width
//     lies half a pixel further down or right, as its band does); a pattern
//     becomes a dash array in which each pattern bit is bit_length steps of
//     the major axis long;
//   - a filled rectangle covers its pixels' squares exactly;
//   - a polygon's interior is its corners' centres filled even-odd;
//   - a circle or arc of radius r is the ring of its pixels' centres (r
//     apart from the centre for a one-pixel pen), its ends half a pixel of
//     arc further out as the raster's are; radius 0 is the centre pixel;
//   - a text is its strokes' polylines through its points' pixel centres
//     with round caps and joins, the pen's width (its even widths half a
//     pixel on, as a line's).
// A shape is clipped to its operation's clip rectangle only when it
// reaches outside it. Lines and polygons are first cut to a margin around
// the clip rectangle, and arcs of huge radius drawn as the polyline of
// their part near it, so no coordinate written exceeds the screen's size
// by more than a few pixels (renderers keep coordinates in fixed point).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "graphics/display_list.h"

struct PathStep {
  enum class Kind : uint8_t { move, line, arc, close };
  Kind kind = Kind::move;
  double x = 0, y = 0;  // move, line: the point; arc: the centre
  double r = 0;         // arc: radius
  // arc: angles in radians counter-clockwise as seen on the screen (the
  // point at angle a is (x + r cos a, y - r sin a)), from a0 up to a1 > a0;
  // drawn from wherever the path stands, joined by a line to its start.
  double a0 = 0, a1 = 0;
};

struct ClipBox {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ClipBox&) const = default;
};

struct VectorShape {
  enum class Paint : uint8_t { stroke, fill, image };
  Paint paint = Paint::stroke;
  Rgb colour{0, 0, 0};
  uint8_t colour_index = 0;
  double width = 1;            // stroke: the pen's width
  bool round = false;          // stroke: round caps and joins (text), else butt caps and mitre joins
  std::vector<double> dashes;  // stroke: on, off, on, off, ... lengths; empty: solid
  double dash_offset = 0;      // how far into the dashes the path starts
  std::optional<ClipBox> clip;
  std::vector<PathStep> path;
  bool even_odd = true;        // fill: the even-odd rule, else nonzero (the union of its parts)
  // image: the list's base picture, width x height palette indices.
  const std::vector<uint8_t>* pixels = nullptr;
};

struct VectorPicture {
  int width = 0, height = 0;
  Rgb background{0, 0, 0};
  uint8_t background_index = 0;
  // In painting order. Consecutive solid strokes of one colour, width and
  // clip share a shape, and so do consecutive nonzero fills of one colour
  // and clip (rectangles, texts).
  std::vector<VectorShape> shapes;
};

// The list must outlive the picture (the image shape points into it).
VectorPicture vector_picture(const DisplayList& list);

// Numbers as the writers print them: at most this many decimals, no
// exponent, no trailing zeros, whatever the locale.
void append_number(std::string& out, double value, int decimals = 3);
