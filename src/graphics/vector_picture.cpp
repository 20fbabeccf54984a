// The display list as continuous shapes (see vector_picture.h).
#include "graphics/vector_picture.h"

#include "graphics/vector_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

namespace {

constexpr double pi = std::numbers::pi;

// Beyond this a coordinate is never written (renderers keep coordinates in
// fixed point of about 24 bits); arcs whose centre or radius lie beyond it
// are drawn as polylines.
constexpr double far_coordinate = 1 << 20;

struct Extent {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  void add(double x, double y, double margin) {
    left = std::min(left, x - margin);
    right = std::max(right, x + margin);
    top = std::min(top, y - margin);
    bottom = std::max(bottom, y + margin);
  }
};

// The clip rectangle's pixels as a continuous box, grown by a margin.
struct Box {
  double left, top, right, bottom;
};
Box box_of(const ClipRect& c, double margin) {
  return Box{c.left - margin, c.top - margin, c.right + 1.0 + margin, c.bottom + 1.0 + margin};
}

class Builder {
 public:
  explicit Builder(VectorPicture& picture) : picture_(picture) {}

  // Adds a shape, clipped where it reaches outside its clip rectangle;
  // solid strokes join the shape before them when they can.
  void add(VectorShape shape, const ClipRect& clip, const Extent& extent) {
    const Box c = box_of(clip, 0);
    if (extent.left < c.left || extent.top < c.top || extent.right > c.right || extent.bottom > c.bottom)
      shape.clip = ClipBox{c.left, c.top, c.right - c.left, c.bottom - c.top};
    if (!picture_.shapes.empty() && joins(picture_.shapes.back(), shape)) {
      VectorShape& last = picture_.shapes.back();
      last.path.insert(last.path.end(), shape.path.begin(), shape.path.end());
      return;
    }
    picture_.shapes.push_back(std::move(shape));
  }

 private:
  // Whether the shape can be drawn as part of the one before it: nothing
  // between them, and painting both at once is painting one after the other.
  static bool joins(const VectorShape& last, const VectorShape& next) {
    if (last.paint != next.paint || last.colour_index != next.colour_index || !(last.clip == next.clip)) return false;
    if (next.paint == VectorShape::Paint::stroke)
      return next.dashes.empty() && last.dashes.empty() && last.width == next.width && last.round == next.round;
    return next.paint == VectorShape::Paint::fill && !last.even_odd && !next.even_odd;
  }

  VectorPicture& picture_;
};

VectorShape shape_in(VectorShape::Paint paint, uint8_t colour) {
  VectorShape s;
  s.paint = paint;
  s.colour_index = colour & 15;
  s.colour = palette_rgb[s.colour_index];
  return s;
}

PathStep move(double x, double y) { return PathStep{PathStep::Kind::move, x, y, 0, 0, 0}; }
PathStep line_step(double x, double y) { return PathStep{PathStep::Kind::line, x, y, 0, 0, 0}; }
PathStep close_step() { return PathStep{PathStep::Kind::close, 0, 0, 0, 0, 0}; }

// The part of the segment from p to q inside the box, as the parameters
// u0 <= u1 of p + u (q - p); false when none is (Liang and Barsky).
bool cut_segment(double px, double py, double qx, double qy, const Box& b, double& u0, double& u1) {
  u0 = 0;
  u1 = 1;
  const double d[2] = {qx - px, qy - py};
  const double lo[2] = {b.left - px, b.top - py};
  const double hi[2] = {b.right - px, b.bottom - py};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (lo[k] > 0 || hi[k] < 0) return false;
      continue;
    }
    double a = lo[k] / d[k], c = hi[k] / d[k];
    if (a > c) std::swap(a, c);
    u0 = std::max(u0, a);
    u1 = std::min(u1, c);
    if (u0 > u1) return false;
  }
  return true;
}

// Where the raster's band of a pen this wide lies across the major axis:
// from -(width - 1) / 2 to width / 2 pixels, so its centre is half a pixel
// on for an even width.
double band_centre(int width) { return ((width / 2) - (width - 1) / 2) / 2.0; }

void add_line(const DrawOp& op, Builder& out) {
  const double dx = static_cast<double>(op.x2 - op.x1), dy = static_cast<double>(op.y2 - op.y1);
  const double steps = std::max(std::abs(dx), std::abs(dy));
  // One step of the major axis; a single pixel counts as a horizontal step.
  const double ux = steps > 0 ? dx / steps : 1.0, uy = steps > 0 ? dy / steps : 0.0;
  const double sx = static_cast<double>(op.x1) + 0.5 - 0.5 * ux, sy = static_cast<double>(op.y1) + 0.5 - 0.5 * uy;
  const double ex = static_cast<double>(op.x2) + 0.5 + 0.5 * ux, ey = static_cast<double>(op.y2) + 0.5 + 0.5 * uy;
  const double step_length = std::hypot(ux, uy);
  double u0 = 0, u1 = 1;
  if (!cut_segment(sx, sy, ex, ey, box_of(op.clip, op.width + 2.0), u0, u1)) return;

  VectorShape s = shape_in(VectorShape::Paint::stroke, op.colour);
  // The raster's pen is op.width pixels across the major axis, so a slanted
  // line is that much narrower across itself; an even width reaches a
  // pixel further on one side.
  s.width = op.width / step_length;
  const double shift = band_centre(op.width);
  const bool x_major = std::abs(dx) >= std::abs(dy);
  const double ax = sx + u0 * (ex - sx) + (x_major ? 0 : shift), ay = sy + u0 * (ey - sy) + (x_major ? shift : 0);
  const double bx = sx + u1 * (ex - sx) + (x_major ? 0 : shift), by = sy + u1 * (ey - sy) + (x_major ? shift : 0);
  s.path = {move(ax, ay), line_step(bx, by)};
  if (op.pattern != 0xFFFF) {
    // Runs of equal bits from bit 15, starting with an "on" run (perhaps
    // empty), ending with an "off" one (perhaps empty).
    const double bit = op.bit_length * step_length;
    bool on = true;
    double run = 0;
    for (int k = 15; k >= 0; --k) {
      const bool set = (op.pattern & (1u << k)) != 0;
      if (set != on) {
        s.dashes.push_back(run);
        run = 0;
        on = set;
      }
      run += bit;
    }
    s.dashes.push_back(run);
    if (s.dashes.size() % 2 != 0) s.dashes.push_back(0);
    // A pattern that repeats itself within its 16 bits (dotted: 2 on, 2
    // off, ...) is written once.
    for (size_t period = 2; period < s.dashes.size(); period += 2) {
      if (s.dashes.size() % period != 0) continue;
      if (std::equal(s.dashes.begin() + static_cast<ptrdiff_t>(period), s.dashes.end(), s.dashes.begin())) {
        s.dashes.resize(period);
        break;
      }
    }
    // Where the cut line starts in its pattern, within one period.
    s.dash_offset = std::fmod(u0 * (steps + 1) * step_length, 16 * bit);
  }
  Extent e;
  e.add(ax, ay, op.width / 2.0 + 0.5);
  e.add(bx, by, op.width / 2.0 + 0.5);
  out.add(std::move(s), op.clip, e);
}

void add_rect(double left, double top, double right, double bottom, uint8_t colour, const ClipRect& clip,
              Builder& out) {
  VectorShape s = shape_in(VectorShape::Paint::fill, colour);
  s.even_odd = false;
  s.path = {move(left, top), line_step(right, top), line_step(right, bottom), line_step(left, bottom), close_step()};
  Extent e;
  e.add(left, top, 0);
  e.add(right, bottom, 0);
  out.add(std::move(s), clip, e);
}

// The polygon cut to the box, edge by edge (Sutherland and Hodgman): inside
// the box the even-odd interior stays as it was.
std::vector<std::pair<double, double>> cut_polygon(std::vector<std::pair<double, double>> poly, const Box& b) {
  for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
    auto in = [&](const std::pair<double, double>& p) {
      switch (edge) {
        case 0: return p.first >= b.left;
        case 1: return p.first <= b.right;
        case 2: return p.second >= b.top;
        default: return p.second <= b.bottom;
      }
    };
    auto crossing = [&](const std::pair<double, double>& p, const std::pair<double, double>& q) {
      const double limit = edge == 0 ? b.left : edge == 1 ? b.right : edge == 2 ? b.top : b.bottom;
      if (edge < 2) {
        const double t = (limit - p.first) / (q.first - p.first);
        return std::pair<double, double>{limit, p.second + t * (q.second - p.second)};
      }
      const double t = (limit - p.second) / (q.second - p.second);
      return std::pair<double, double>{p.first + t * (q.first - p.first), limit};
    };
    std::vector<std::pair<double, double>> next;
    for (size_t k = 0; k < poly.size(); ++k) {
      const auto& p = poly[k];
      const auto& q = poly[(k + 1) % poly.size()];
      if (in(p)) next.push_back(p);
      if (in(p) != in(q)) next.push_back(crossing(p, q));
    }
    poly = std::move(next);
  }
  return poly;
}

void add_polygon(const DisplayList& list, const DrawOp& op, Builder& out) {
  std::vector<std::pair<double, double>> corners;
  corners.reserve(op.count);
  const Box margin = box_of(op.clip, 2);
  bool beyond = false;
  for (uint32_t k = 0; k < op.count; ++k) {
    const Point64& p = list.points[op.first + k];
    const double x = static_cast<double>(p.x) + 0.5, y = static_cast<double>(p.y) + 0.5;
    beyond = beyond || x < margin.left || x > margin.right || y < margin.top || y > margin.bottom;
    corners.emplace_back(x, y);
  }
  if (beyond) corners = cut_polygon(std::move(corners), margin);
  if (corners.size() < 3) return;
  VectorShape s = shape_in(VectorShape::Paint::fill, op.colour);
  Extent e;
  for (size_t k = 0; k < corners.size(); ++k) {
    s.path.push_back(k == 0 ? move(corners[k].first, corners[k].second) : line_step(corners[k].first, corners[k].second));
    e.add(corners[k].first, corners[k].second, 0);
  }
  s.path.push_back(close_step());
  out.add(std::move(s), op.clip, e);
}

// Whether the screen angle a (radians) lies on the arc from a0 to a1.
bool on_arc(double a, double a0, double a1) {
  double rel = std::fmod(a - a0, 2 * pi);
  if (rel < 0) rel += 2 * pi;
  return rel <= a1 - a0;
}

// An arc too large for a renderer: the polyline of its part near the clip
// rectangle, fine enough to stay within a twentieth of a pixel of it.
void add_far_arc(const DrawOp& op, double cx, double cy, double r, double width, double a0, double a1, bool full,
                 Builder& out) {
  const Box b = box_of(op.clip, width + 2);
  if (cx >= b.left && cx <= b.right && cy >= b.top && cy <= b.bottom) return;  // the box lies inside the ring's hole
  const double to_box = std::atan2(-((b.top + b.bottom) / 2 - cy), (b.left + b.right) / 2 - cx);
  double lo = 0, hi = 0, nearest = INFINITY, farthest = 0;
  for (const double x : {b.left, b.right}) {
    for (const double y : {b.top, b.bottom}) {
      double d = std::atan2(-(y - cy), x - cx) - to_box;
      while (d > pi) d -= 2 * pi;
      while (d < -pi) d += 2 * pi;
      lo = std::min(lo, d);
      hi = std::max(hi, d);
      farthest = std::max(farthest, std::hypot(x - cx, y - cy));
    }
  }
  const double nx = std::clamp(cx, b.left, b.right), ny = std::clamp(cy, b.top, b.bottom);
  nearest = std::hypot(nx - cx, ny - cy);
  if (r + width < nearest || r - width > farthest) return;
  const double step = std::sqrt(0.4 / r);
  const int count = static_cast<int>(std::clamp(std::ceil((hi - lo) / step), 1.0, 4096.0));
  VectorShape s = shape_in(VectorShape::Paint::stroke, op.colour);
  s.width = width;
  Extent e;
  bool drawing = false;
  for (int k = 0; k <= count; ++k) {
    const double a = to_box + lo + (hi - lo) * k / count;
    if (!full && !on_arc(a, a0, a1)) {
      drawing = false;
      continue;
    }
    const double x = cx + r * std::cos(a), y = cy - r * std::sin(a);
    s.path.push_back(drawing ? line_step(x, y) : move(x, y));
    e.add(x, y, width / 2);
    drawing = true;
  }
  if (!s.path.empty()) out.add(std::move(s), op.clip, e);
}

void add_arc(const DrawOp& op, Builder& out) {
  const double cx = static_cast<double>(op.x1) + 0.5, cy = static_cast<double>(op.y1) + 0.5;
  if (op.x2 == 0) {
    add_rect(cx - 0.5, cy - 0.5, cx + 0.5, cy + 0.5, op.colour, op.clip, out);
    return;
  }
  const double r0 = static_cast<double>(op.x2);
  // The ring of pixel centres from r0 - (w - 1) / 2 to r0 + w / 2.
  const double inner = r0 - (op.width - 1) / 2 - 0.5, outer = r0 + op.width / 2 + 0.5;
  double a0 = 0, a1 = 2 * pi;
  if (!op.full) {
    const double tolerance = 0.5 / r0;
    const int span = ((op.end_deg - op.start_deg) % 360 + 360) % 360;
    a0 = op.start_deg * pi / 180 - tolerance;
    a1 = (op.start_deg + span) * pi / 180 + tolerance;
  }
  const double r = (inner + outer) / 2, width = outer - inner;
  if (r0 > far_coordinate || std::abs(cx) > far_coordinate || std::abs(cy) > far_coordinate) {
    add_far_arc(op, cx, cy, r, width, a0, a1, op.full, out);
    return;
  }
  Extent e;
  e.add(cx, cy, outer);
  auto at = [&](double a, double radius) { return std::pair<double, double>{cx + radius * std::cos(a), cy - radius * std::sin(a)}; };
  if (inner <= 0) {
    // No hole: a disc, or the sector of the arc.
    VectorShape s = shape_in(VectorShape::Paint::fill, op.colour);
    if (op.full) {
      const auto [x, y] = at(0, outer);
      s.path = {move(x, y), PathStep{PathStep::Kind::arc, cx, cy, outer, 0, 2 * pi}, close_step()};
    } else {
      s.path = {move(cx, cy), PathStep{PathStep::Kind::arc, cx, cy, outer, a0, a1}, close_step()};
    }
    out.add(std::move(s), op.clip, e);
    return;
  }
  VectorShape s = shape_in(VectorShape::Paint::stroke, op.colour);
  s.width = width;
  const auto [x, y] = at(a0, r);
  s.path = {move(x, y), PathStep{PathStep::Kind::arc, cx, cy, r, a0, a1}};
  if (op.full) s.path.push_back(close_step());
  out.add(std::move(s), op.clip, e);
}

void add_text(const DisplayList& list, const DrawOp& op, Builder& out) {
  VectorShape s = shape_in(VectorShape::Paint::stroke, op.colour);
  s.width = op.width;
  s.round = true;
  const double shift = band_centre(op.width);
  Extent e;
  bool drawing = false;
  for (uint32_t k = 0; k < op.count; ++k) {
    const Point64& p = list.points[op.first + k];
    if (p.x == pen_up.x && p.y == pen_up.y) {
      drawing = false;
      continue;
    }
    const double x = std::clamp(static_cast<double>(p.x), -far_coordinate, far_coordinate) + 0.5 + shift;
    const double y = std::clamp(static_cast<double>(p.y), -far_coordinate, far_coordinate) + 0.5 + shift;
    s.path.push_back(drawing ? line_step(x, y) : move(x, y));
    e.add(x, y, op.width / 2.0 + 0.5);
    drawing = true;
  }
  if (!s.path.empty()) out.add(std::move(s), op.clip, e);
}

}  // namespace

PagePlacement place_on_page(int width, int height, PageLayout layout) {
  PagePlacement p;
  const double w = std::max(1, width), h = std::max(1, height);
  if (layout == PageLayout::screen) {
    p.page_width = w;
    p.page_height = h;
    return p;
  }
  // A4 is 210 x 297 mm; a point is 1/72 inch.
  constexpr double mm = 72.0 / 25.4;
  constexpr double short_side = 210 * mm, long_side = 297 * mm, margin = 10 * mm;
  const bool landscape = w >= h;
  p.page_width = landscape ? long_side : short_side;
  p.page_height = landscape ? short_side : long_side;
  p.scale = std::min((p.page_width - 2 * margin) / w, (p.page_height - 2 * margin) / h);
  p.x = (p.page_width - w * p.scale) / 2;
  p.y = (p.page_height - h * p.scale) / 2;
  return p;
}

VectorPicture vector_picture(const DisplayList& list) {
  VectorPicture picture;
  picture.width = list.width;
  picture.height = list.height;
  picture.background_index = list.background & 15;
  picture.background = palette_rgb[picture.background_index];
  Builder out(picture);
  if (list.base.size() == static_cast<size_t>(list.width) * static_cast<size_t>(list.height) && !list.base.empty()) {
    VectorShape image;
    image.paint = VectorShape::Paint::image;
    image.pixels = &list.base;
    picture.shapes.push_back(std::move(image));
  }
  for (const DrawOp& op : list.ops) {
    switch (op.kind) {
      case DrawOp::Kind::line: add_line(op, out); break;
      case DrawOp::Kind::rect:
        add_rect(static_cast<double>(op.x1), static_cast<double>(op.y1), static_cast<double>(op.x2) + 1.0,
                 static_cast<double>(op.y2) + 1.0, op.colour, op.clip, out);
        break;
      case DrawOp::Kind::polygon: add_polygon(list, op, out); break;
      case DrawOp::Kind::arc: add_arc(op, out); break;
      case DrawOp::Kind::text: add_text(list, op, out); break;
      case DrawOp::Kind::removed: break;
    }
  }
  return picture;
}

void append_number(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, -1e9, 1e9);
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 9), value);
  std::string_view s(text);
  if (s.find('.') != std::string_view::npos) {
    while (s.back() == '0') s.remove_suffix(1);
    if (s.back() == '.') s.remove_suffix(1);
  }
  if (s == "-0") s = "0";
  out.append(s);
}
