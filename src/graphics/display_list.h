// The screen's picture as a list of the device's drawing operations (a
// display list), kept in step with the framebuffer so that the picture can
// also be written as vector graphics (graphics/vector_output.h): lines stay
// lines, text stays the stroke font's strokes, in the palette's colours.
//
// Everything is in absolute screen pixels, the framebuffer's: an operation
// touches exactly the pixels the rasteriser gives it (raster.h), each inside
// the clip rectangle that was in force (the viewport when clipping is on,
// always within the screen). The list holds what shows, not the history:
//   - clearing the screen starts it afresh;
//   - a filled rectangle (a bar, a cleared viewport, a panel's polygon)
//     drops every earlier operation lying wholly under it, and a drawing
//     repeated exactly (the same shape, pen and clip, whatever its colour)
//     drops the earlier one, so a screen redrawn over and over (the
//     animation) keeps a short list;
//   - setting the background colour recolours every operation, and the
//     background, that has the old background colour, as the framebuffer's
//     pixels are recoloured;
//   - a list that still grows past its limit is folded into a picture of the
//     framebuffer (the base), on which the later operations draw.
// So at any moment painting the base (or the background), then every
// operation in order, gives the framebuffer's picture.
//
// Recording is off until record_drawing(true), and costs one test per
// drawing call while off (bench/bench_graphics.cpp). The window and the web
// page keep it on from their start, for their SVG key; the headless backend
// when its snapshots are SVG or PDF. Operations are recorded only while the
// device is open, as only then do they draw.
//
// To draw pages for a document (see vector_output.h for writing them), with
// the device open (open_graphics, headless will do):
//   record_drawing(true);
//   for each page: clear_device(); draw it; pages.push_back(recorded_drawing());
//   record_drawing(false);
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "graphics/raster.h"

struct DrawOp {
  enum class Kind : uint8_t {
    line,     // x1, y1 to x2, y2, both ends drawn, in the pen below
    rect,     // the filled pixels x1..x2, y1..y2 (already cut to the clip)
    polygon,  // the interior (even-odd, without its edges) of points[first .. first + count)
    arc,      // centre x1, y1, radius x2; from start_deg to end_deg counter-clockwise, or the whole circle
    text,     // the stroke font's strokes: polylines of points[first .. first + count), split at pen_up
    removed,  // internal to the recorder: never in a list handed out
  };
  Kind kind = Kind::line;
  uint8_t colour = 15;      // palette index
  uint16_t pattern = 0xFFFF;  // line: on/off pattern, bit 15 first, restarting at x1, y1
  int32_t width = 1;        // line, arc, text: pen width in pixels
  int32_t bit_length = 1;   // line: pixels along the major axis each pattern bit covers
  int32_t start_deg = 0, end_deg = 0;  // arc: whole degrees counter-clockwise from +x as seen
  bool full = false;        // arc: the whole circle
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  uint32_t first = 0, count = 0;
  ClipRect clip;            // the pixels the operation may touch
  ClipRect box;             // the box of the pixels the raster gave it, inside clip
};

// Separates the strokes of a text in the point list.
constexpr Point64 pen_up{INT64_MIN, INT64_MIN};

struct DisplayList {
  int width = 0, height = 0;      // the screen, in pixels
  uint8_t background = 0;         // palette index of the screen beneath everything
  std::vector<uint8_t> base;      // empty, or width * height palette indices beneath every operation
  std::vector<DrawOp> ops;        // in drawing order, each painting over those before it
  std::vector<Point64> points;    // the corners and strokes the polygons and texts refer to
};

// --- the device's recording ---------------------------------------------------
// On: starts a new list holding the screen as it is (the background alone,
// or a picture of the framebuffer when something is drawn on it). Off: the
// list is emptied and its memory given back.
void record_drawing(bool on);
bool recording_drawing();
// The picture as drawn so far; empty (no size) while recording is off.
const DisplayList& recorded_drawing();
// The number of operations a list may hold before it is folded into a picture
// of the framebuffer (tests make it small to see the folding).
void set_drawing_limit(size_t operations);

// --- the recorder the device drives (device.cpp) --------------------------------
// Operations are given after the rasteriser has drawn them, in absolute
// pixels, with their clip rectangle; those that touch no pixel are left out.
class DrawingRecorder {
 public:
  void clear(int width, int height, uint8_t background);
  // The framebuffer becomes the base, under no operations.
  void fold_into(const Framebuffer& screen);
  void line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen, const ClipRect& clip);
  void rect(int64_t left, int64_t top, int64_t right, int64_t bottom, uint8_t colour, const ClipRect& clip);
  void polygon(const std::vector<Point64>& corners, uint8_t colour, const ClipRect& clip);
  void arc(int64_t cx, int64_t cy, int64_t r, int width, bool full, int64_t start_deg, int64_t end_deg,
           uint8_t colour, const ClipRect& clip);
  // A text: begun, its strokes point by point, then ended with its pen.
  void begin_text();
  void text_point(int64_t x, int64_t y);
  void text_pen_up();
  void end_text(uint8_t colour, int width, const ClipRect& clip);
  void recolour(uint8_t from, uint8_t to);

  // After each operation: a list grown past its limit is folded into the
  // framebuffer's picture (true when it was).
  bool keep_within_limit(const Framebuffer& screen);
  void set_limit(size_t operations) { limit_ = operations; }
  const DisplayList& list();  // with the removed operations taken out
  void release();             // empty, memory given back

 private:
  void add(DrawOp op);
  void cover(const ClipRect& area);  // drops what lies wholly under an opaque area
  void compact();
  void compact_when_half_removed();
  uint64_t shape_key(const DrawOp& op) const;
  bool same_shape(const DrawOp& a, const DrawOp& b) const;

  DisplayList list_;
  size_t removed_ = 0;
  size_t text_start_ = SIZE_MAX;  // where the text being recorded begins in the points
  size_t limit_ = 65536;
  // The last operation of each shape, for the drawings repeated exactly.
  std::unordered_map<uint64_t, uint32_t> last_of_shape_;
};
