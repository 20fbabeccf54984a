// The display list's recorder (see display_list.h): what each operation
// covers, what a later one hides, and the recolouring of the background.
#include "graphics/display_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A rectangle filled over fewer pixels than this hides too little to be
// worth looking through the list for (a pixel put back by the console).
constexpr int64_t smallest_covering_area = 64;

bool box_empty(const ClipRect& b) { return b.right < b.left || b.bottom < b.top; }

// The box of [left, right] x [top, bottom] cut to the clip rectangle.
ClipRect cut(int64_t left, int64_t top, int64_t right, int64_t bottom, const ClipRect& clip) {
  ClipRect b;
  b.left = static_cast<int>(std::max<int64_t>(left, clip.left));
  b.top = static_cast<int>(std::max<int64_t>(top, clip.top));
  b.right = static_cast<int>(std::min<int64_t>(right, clip.right));
  b.bottom = static_cast<int>(std::min<int64_t>(bottom, clip.bottom));
  if (box_empty(b)) b = ClipRect{};
  return b;
}

bool inside(const ClipRect& inner, const ClipRect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

bool same_clip(const ClipRect& a, const ClipRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Coordinates far beyond the screen are kept within this, so the margins
// below never overflow.
constexpr int64_t coordinate_bound = int64_t{1} << 40;
int64_t bounded(int64_t v) { return std::clamp(v, -coordinate_bound, coordinate_bound); }

// The splitmix64 finaliser over the key so far and the next value: shapes
// that differ by a pixel must not share a key, or one of them would never
// be found drawn again.
uint64_t mix(uint64_t h, uint64_t v) {
  uint64_t z = h + 0x9E3779B97F4A7C15ull + v * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void DrawingRecorder::clear(int width, int height, uint8_t background) {
  list_.width = width;
  list_.height = height;
  list_.background = background;
  list_.base.clear();
  list_.ops.clear();
  list_.points.clear();
  removed_ = 0;
  last_of_shape_.clear();
}

void DrawingRecorder::fold_into(const Framebuffer& screen) {
  clear(screen.width, screen.height, list_.background);
  list_.base = screen.pixels;
}

void DrawingRecorder::release() {
  list_ = DisplayList{};
  removed_ = 0;
  last_of_shape_ = {};
}

uint64_t DrawingRecorder::shape_key(const DrawOp& op) const {
  uint64_t h = static_cast<uint64_t>(op.kind);
  for (const int64_t v : {int64_t{op.pattern}, int64_t{op.width}, int64_t{op.bit_length}, int64_t{op.start_deg},
                          int64_t{op.end_deg}, int64_t{op.full}, op.x1, op.y1, op.x2, op.y2, int64_t{op.count},
                          int64_t{op.clip.left}, int64_t{op.clip.top}, int64_t{op.clip.right},
                          int64_t{op.clip.bottom}})
    h = mix(h, static_cast<uint64_t>(v));
  // A few of the points are enough for a key: equal keys are compared in
  // full before anything is dropped.
  const uint32_t step = std::max<uint32_t>(1, op.count / 8);
  for (uint32_t k = 0; k < op.count; k += step) {
    const Point64& p = list_.points[op.first + k];
    h = mix(mix(h, static_cast<uint64_t>(p.x)), static_cast<uint64_t>(p.y));
  }
  if (op.count > 0) {
    const Point64& p = list_.points[op.first + op.count - 1];
    h = mix(mix(h, static_cast<uint64_t>(p.x)), static_cast<uint64_t>(p.y));
  }
  return h;
}

bool DrawingRecorder::same_shape(const DrawOp& a, const DrawOp& b) const {
  if (a.kind != b.kind || a.pattern != b.pattern || a.width != b.width || a.bit_length != b.bit_length ||
      a.start_deg != b.start_deg || a.end_deg != b.end_deg || a.full != b.full || a.x1 != b.x1 || a.y1 != b.y1 ||
      a.x2 != b.x2 || a.y2 != b.y2 || a.count != b.count || !same_clip(a.clip, b.clip))
    return false;
  for (uint32_t k = 0; k < a.count; ++k) {
    const Point64& p = list_.points[a.first + k];
    const Point64& q = list_.points[b.first + k];
    if (p.x != q.x || p.y != q.y) return false;
  }
  return true;
}

void DrawingRecorder::add(DrawOp op) {
  if (box_empty(op.box)) return;
  const uint64_t key = shape_key(op);
  const auto index = static_cast<uint32_t>(list_.ops.size());
  const auto [at, inserted] = last_of_shape_.try_emplace(key, index);
  if (!inserted) {
    DrawOp& earlier = list_.ops[at->second];
    // The same pixels drawn again: the earlier drawing no longer shows.
    if (earlier.kind != DrawOp::Kind::removed && same_shape(earlier, op)) {
      earlier.kind = DrawOp::Kind::removed;
      ++removed_;
    }
    at->second = index;
  }
  list_.ops.push_back(op);
  compact_when_half_removed();
}

void DrawingRecorder::compact_when_half_removed() {
  // The removed operations go once they are half of the list, so going
  // through it (a bar hiding what lies under it) costs what the picture
  // holds, not all that was ever drawn on it.
  if (removed_ >= 256 && 2 * removed_ >= list_.ops.size()) compact();
}

void DrawingRecorder::cover(const ClipRect& area) {
  if (list_.base.size() > 0 && area.left <= 0 && area.top <= 0 && area.right >= list_.width - 1 &&
      area.bottom >= list_.height - 1)
    list_.base.clear();
  for (DrawOp& op : list_.ops) {
    if (op.kind != DrawOp::Kind::removed && inside(op.box, area)) {
      op.kind = DrawOp::Kind::removed;
      ++removed_;
    }
  }
  compact_when_half_removed();
}

void DrawingRecorder::line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen, const ClipRect& clip) {
  if (pen.pattern == 0) return;  // draws nothing
  x1 = bounded(x1), y1 = bounded(y1), x2 = bounded(x2), y2 = bounded(y2);
  DrawOp op;
  op.kind = DrawOp::Kind::line;
  op.colour = pen.colour;
  op.pattern = pen.pattern;
  op.width = std::max(1, pen.width);
  op.bit_length = std::max(1, pen.bit_length);
  op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
  op.clip = clip;
  // The raster's band: the pen's width across the major axis only.
  const int64_t lo = (op.width - 1) / 2, hi = op.width / 2;
  const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
  const int64_t mx_lo = x_major ? 0 : lo, mx_hi = x_major ? 0 : hi;
  const int64_t my_lo = x_major ? lo : 0, my_hi = x_major ? hi : 0;
  op.box = cut(std::min(x1, x2) - mx_lo, std::min(y1, y2) - my_lo, std::max(x1, x2) + mx_hi,
               std::max(y1, y2) + my_hi, clip);
  add(op);
}

void DrawingRecorder::rect(int64_t left, int64_t top, int64_t right, int64_t bottom, uint8_t colour,
                           const ClipRect& clip) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const ClipRect r = cut(left, top, right, bottom, clip);
  if (box_empty(r)) return;
  // A pixel put beside the last one in its colour lengthens it.
  if (!list_.ops.empty() && r.top == r.bottom && r.left == r.right) {
    DrawOp& last = list_.ops.back();
    if (last.kind == DrawOp::Kind::rect && last.colour == colour && last.y1 == r.top && last.y2 == r.top &&
        last.x2 + 1 == r.left && same_clip(last.clip, clip)) {
      last.x2 = r.left;
      last.box.right = r.left;
      return;
    }
  }
  const int64_t area = (int64_t{r.right} - r.left + 1) * (int64_t{r.bottom} - r.top + 1);
  if (area >= smallest_covering_area) cover(r);
  DrawOp op;
  op.kind = DrawOp::Kind::rect;
  op.colour = colour;
  op.x1 = r.left, op.y1 = r.top, op.x2 = r.right, op.y2 = r.bottom;
  op.clip = clip;
  op.box = r;
  add(op);
}

void DrawingRecorder::polygon(const std::vector<Point64>& corners, uint8_t colour, const ClipRect& clip) {
  if (corners.size() < 3) return;  // no interior
  int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
  for (const Point64& c : corners) {
    const Point64 p{bounded(c.x), bounded(c.y)};
    l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  }
  DrawOp op;
  op.kind = DrawOp::Kind::polygon;
  op.colour = colour;
  op.clip = clip;
  op.box = cut(l, t, r, b, clip);
  if (box_empty(op.box)) return;
  // A rectangle's interior (a panel) hides what lies under it as a bar
  // does: its columns l..r and rows t..b - 1, its bottom edge being left to
  // the outline.
  bool rectangle = corners.size() == 4;
  for (size_t k = 0; k < corners.size() && rectangle; ++k) {
    const Point64& p = corners[k];
    const Point64& q = corners[(k + 1) % corners.size()];
    rectangle = (p.x == q.x) != (p.y == q.y) && (p.x == l || p.x == r) && (p.y == t || p.y == b);
  }
  if (rectangle && b > t) {
    const ClipRect inside = cut(l, t, r, b - 1, clip);
    if (!box_empty(inside) &&
        (int64_t{inside.right} - inside.left + 1) * (int64_t{inside.bottom} - inside.top + 1) >= smallest_covering_area)
      cover(inside);
  }
  // The corners join the points only now: covering may have compacted them.
  op.first = static_cast<uint32_t>(list_.points.size());
  op.count = static_cast<uint32_t>(corners.size());
  for (const Point64& c : corners) list_.points.push_back(Point64{bounded(c.x), bounded(c.y)});
  add(op);
}

void DrawingRecorder::arc(int64_t cx, int64_t cy, int64_t r, int width, bool full, int64_t start_deg,
                          int64_t end_deg, uint8_t colour, const ClipRect& clip) {
  if (r < 0) return;  // draws nothing
  cx = bounded(cx), cy = bounded(cy), r = std::min(r, coordinate_bound);
  DrawOp op;
  op.kind = DrawOp::Kind::arc;
  op.colour = colour;
  op.width = std::max(1, width);
  op.full = full;
  // Whole turns change nothing; the angles are kept within one.
  op.start_deg = static_cast<int32_t>(((start_deg % 360) + 360) % 360);
  op.end_deg = static_cast<int32_t>(((end_deg % 360) + 360) % 360);
  // Different ends a whole number of turns apart make the whole circle.
  if (!full && op.start_deg == op.end_deg && start_deg != end_deg) op.full = true;
  op.x1 = cx, op.y1 = cy, op.x2 = r;
  op.clip = clip;
  const int64_t m = r + op.width / 2;
  op.box = cut(cx - m, cy - m, cx + m, cy + m, clip);
  add(op);
}

void DrawingRecorder::text_point(int64_t x, int64_t y) {
  list_.points.push_back(Point64{bounded(x), bounded(y)});
}

void DrawingRecorder::text_pen_up() {
  if (!list_.points.empty() && list_.points.size() > text_start_ &&
      (list_.points.back().x != pen_up.x || list_.points.back().y != pen_up.y))
    list_.points.push_back(pen_up);
}

void DrawingRecorder::end_text(uint8_t colour, int width, const ClipRect& clip) {
  const size_t first = std::min(text_start_, list_.points.size());
  text_start_ = SIZE_MAX;
  int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
  for (size_t k = first; k < list_.points.size(); ++k) {
    const Point64& p = list_.points[k];
    if (p.x == pen_up.x && p.y == pen_up.y) continue;
    l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  }
  DrawOp op;
  op.kind = DrawOp::Kind::text;
  op.colour = colour;
  op.width = std::max(1, width);
  op.first = static_cast<uint32_t>(first);
  op.count = static_cast<uint32_t>(list_.points.size() - first);
  op.clip = clip;
  if (r >= l) {
    const int64_t lo = (op.width - 1) / 2, hi = op.width / 2;
    op.box = cut(l - lo, t - lo, r + hi, b + hi, clip);
  }
  if (box_empty(op.box)) {
    list_.points.resize(first);
    return;
  }
  add(op);
}

void DrawingRecorder::begin_text() { text_start_ = list_.points.size(); }

void DrawingRecorder::recolour(uint8_t from, uint8_t to) {
  if (list_.background == from) list_.background = to;
  std::replace(list_.base.begin(), list_.base.end(), from, to);
  for (DrawOp& op : list_.ops)
    if (op.colour == from) op.colour = to;
}

void DrawingRecorder::compact() {
  if (removed_ == 0) return;
  std::vector<Point64> points;
  size_t kept = 0;
  for (DrawOp& op : list_.ops) {
    if (op.kind == DrawOp::Kind::removed) continue;
    if (op.count > 0) {
      const auto first = static_cast<uint32_t>(points.size());
      points.insert(points.end(), list_.points.begin() + op.first, list_.points.begin() + op.first + op.count);
      op.first = first;
    }
    list_.ops[kept++] = op;
  }
  list_.ops.resize(kept);
  list_.points = std::move(points);
  removed_ = 0;
  last_of_shape_.clear();
  for (size_t i = 0; i < list_.ops.size(); ++i) last_of_shape_[shape_key(list_.ops[i])] = static_cast<uint32_t>(i);
}

bool DrawingRecorder::keep_within_limit(const Framebuffer& screen) {
  const auto too_many = [&] { return list_.ops.size() > limit_ || list_.points.size() > 16 * limit_; };
  if (!too_many()) return false;
  compact();
  if (!too_many()) return false;
  fold_into(screen);
  return true;
}

const DisplayList& DrawingRecorder::list() {
  compact();
  return list_;
}
