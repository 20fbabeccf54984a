// Rasterisation into the framebuffer (see raster.h). Coordinates arrive as
// 64-bit values so that an int coordinate plus a viewport offset cannot
// overflow; products of two such values are formed in 128 bits.
#include "graphics/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

using int128 = __int128;

inline void plot(Framebuffer& fb, int64_t x, int64_t y, uint8_t colour) {
  fb.pixels[static_cast<size_t>(y) * static_cast<size_t>(fb.width) + static_cast<size_t>(x)] = colour;
}

inline bool inside(const ClipRect& c, int64_t x, int64_t y) {
  return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
}

inline void fill_span(Framebuffer& fb, int64_t y, int64_t x0, int64_t x1, uint8_t colour) {
  std::memset(&fb.pixels[static_cast<size_t>(y) * static_cast<size_t>(fb.width) + static_cast<size_t>(x0)],
              colour, static_cast<size_t>(x1 - x0 + 1));
}

// floor(sqrt(n)) exactly, for n below 2^126.
uint64_t isqrt(int128 n) {
  if (n <= 0) return 0;
  auto x = static_cast<uint64_t>(std::sqrt(static_cast<long double>(n)));
  while (x > 0 && static_cast<int128>(x) * x > n) --x;
  while (static_cast<int128>(x + 1) * (x + 1) <= n) ++x;
  return x;
}

int64_t floor_div(int128 num, int128 den) {  // den > 0
  int128 q = num / den;
  if (num % den != 0 && num < 0) --q;
  return static_cast<int64_t>(q);
}

int64_t ceil_div(int128 num, int128 den) {  // den > 0
  int128 q = num / den;
  if (num % den != 0 && num > 0) ++q;
  return static_cast<int64_t>(q);
}

}  // namespace

void raster_line(Framebuffer& fb, const ClipRect& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                 const Pen& pen) {
  if (clip.empty()) return;
  const int64_t dx = x2 - x1;
  const int64_t dy = y2 - y1;
  const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);

  // a is the major axis, b the minor one.
  const int64_t a1 = x_major ? x1 : y1;
  const int64_t b1 = x_major ? y1 : x1;
  const int64_t da = x_major ? dx : dy;
  const int64_t db = x_major ? dy : dx;
  const int64_t sa = da < 0 ? -1 : 1;
  const int64_t sb = db < 0 ? -1 : 1;
  const int64_t ad = da < 0 ? -da : da;
  const int64_t bd = db < 0 ? -db : db;
  const int width = std::max(1, pen.width);
  const int64_t lo = -(width - 1) / 2;  // offsets across the major axis
  const int64_t hi = width / 2;

  const int64_t amin = x_major ? clip.left : clip.top;
  const int64_t amax = x_major ? clip.right : clip.bottom;
  const int64_t bmin = x_major ? clip.top : clip.left;
  const int64_t bmax = x_major ? clip.bottom : clip.right;

  // Steps whose major coordinate is inside the clip.
  int64_t t0 = sa > 0 ? amin - a1 : a1 - amax;
  int64_t t1 = sa > 0 ? amax - a1 : a1 - amin;
  t0 = std::max<int64_t>(t0, 0);
  t1 = std::min<int64_t>(t1, ad);
  if (t0 > t1) return;

  // The minor offset of step t: t * bd / ad rounded half up; never
  // decreasing in t, so the steps whose band reaches into the clip form one
  // run found by bisection.
  const int128 two_ad = static_cast<int128>(2) * ad;
  auto offset = [&](int64_t t) -> int64_t {
    if (ad == 0) return 0;
    return static_cast<int64_t>((static_cast<int128>(2) * t * bd + ad) / two_ad);
  };
  auto first_at_least = [&](int64_t value) {
    int64_t l = t0, h = t1 + 1;
    while (l < h) {
      const int64_t mid = l + (h - l) / 2;
      if (offset(mid) >= value)
        h = mid;
      else
        l = mid + 1;
    }
    return l;
  };
  int64_t ts = 0, te = ad;
  const int64_t b2 = b1 + sb * bd;
  const bool inside_across = std::min(b1, b2) + lo >= bmin && std::max(b1, b2) + hi <= bmax;
  // A line wholly inside the clip (every stroke of a text, nearly every line
  // of a screen) needs no search.
  if (t0 != 0 || t1 != ad || !inside_across) {
    const int64_t band_low = bmin - hi;  // the band b + lo .. b + hi must meet the clip
    const int64_t band_high = bmax - lo;
    const int64_t off_low = sb > 0 ? band_low - b1 : b1 - band_high;
    const int64_t off_high = sb > 0 ? band_high - b1 : b1 - band_low;
    ts = std::max(t0, first_at_least(off_low));
    te = std::min(t1, first_at_least(off_high + 1) - 1);
    if (ts > te) return;
  }

  // Walk the run with the error term of the rounding.
  int64_t q = 0, r = 0;
  if (ad != 0 && ts == 0) {
    r = ad;  // (2 * 0 * bd + ad) split by 2 * ad
  } else if (ad != 0) {
    const int128 num = static_cast<int128>(2) * ts * bd + ad;
    q = static_cast<int64_t>(num / two_ad);
    r = static_cast<int64_t>(num % two_ad);
  }
  const int64_t step = 2 * bd;
  const int64_t wrap = 2 * ad;
  const int bit_length = std::max(1, pen.bit_length);
  const bool solid = pen.pattern == 0xFFFF;
  for (int64_t t = ts; t <= te; ++t) {
    if (solid || (pen.pattern & (0x8000u >> ((t / bit_length) & 15))) != 0) {
      const int64_t a = a1 + sa * t;
      const int64_t b = b1 + sb * q;
      if (width == 1) {
        if (x_major)
          plot(fb, a, b, pen.colour);
        else
          plot(fb, b, a, pen.colour);
        if (pen.ink != nullptr) {
          if (x_major)
            pen.ink->add(a, b);
          else
            pen.ink->add(b, a);
        }
      } else {
        const int64_t from = std::max(b + lo, bmin);
        const int64_t to = std::min(b + hi, bmax);
        for (int64_t m = from; m <= to; ++m) {
          if (x_major)
            plot(fb, a, m, pen.colour);
          else
            plot(fb, m, a, pen.colour);
        }
        if (pen.ink != nullptr && from <= to) {
          if (x_major) {
            pen.ink->add(a, from);
            pen.ink->add(a, to);
          } else {
            pen.ink->add(from, a);
            pen.ink->add(to, a);
          }
        }
      }
    }
    r += step;
    if (r >= wrap) {
      r -= wrap;
      ++q;
    }
  }
}

void raster_fill_rect(Framebuffer& fb, const ClipRect& clip, int64_t left, int64_t top, int64_t right,
                      int64_t bottom, uint8_t colour) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max<int64_t>(left, clip.left);
  right = std::min<int64_t>(right, clip.right);
  top = std::max<int64_t>(top, clip.top);
  bottom = std::min<int64_t>(bottom, clip.bottom);
  if (left > right || top > bottom) return;
  for (int64_t y = top; y <= bottom; ++y) fill_span(fb, y, left, right, colour);
}

void raster_polygon_interior(Framebuffer& fb, const ClipRect& clip, std::span<const Point64> corners,
                             uint8_t colour) {
  if (clip.empty() || corners.size() < 3) return;
  int64_t ymin = corners[0].y, ymax = corners[0].y;
  for (const Point64& p : corners) {
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  ymin = std::max<int64_t>(ymin, clip.top);
  ymax = std::min<int64_t>(ymax, clip.bottom);

  // A crossing x = x0 + num / den, kept exact for the rounding to pixels.
  struct Crossing {
    int64_t x0;
    int128 num, den;
    long double at;
  };
  std::vector<Crossing> crossings;
  const size_t n = corners.size();
  for (int64_t y = ymin; y <= ymax; ++y) {
    crossings.clear();
    for (size_t k = 0; k < n; ++k) {
      Point64 p = corners[k];
      Point64 q = corners[(k + 1) % n];
      if (p.y == q.y) continue;
      if (p.y > q.y) std::swap(p, q);
      if (y < p.y || y >= q.y) continue;  // upper end in, lower end out
      const int128 num = static_cast<int128>(y - p.y) * (q.x - p.x);
      const int128 den = q.y - p.y;
      crossings.push_back({p.x, num, den, static_cast<long double>(p.x) +
                                              static_cast<long double>(num) / static_cast<long double>(den)});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.at < b.at; });
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const Crossing& a = crossings[k];
      const Crossing& b = crossings[k + 1];
      const int64_t from = std::max<int64_t>(a.x0 + ceil_div(a.num, a.den), clip.left);
      const int64_t to = std::min<int64_t>(b.x0 + floor_div(b.num, b.den), clip.right);
      if (from <= to) fill_span(fb, y, from, to, colour);
    }
  }
}

void raster_arc(Framebuffer& fb, const ClipRect& clip, int64_t cx, int64_t cy, int64_t r, int width,
                bool full, int64_t start_deg, int64_t end_deg, uint8_t colour) {
  if (clip.empty() || r < 0) return;
  if (r == 0) {
    if (inside(clip, cx, cy)) plot(fb, cx, cy, colour);
    return;
  }
  width = std::max(1, width);
  const int64_t outer = r + width / 2;
  if (cx + outer < clip.left || cx - outer > clip.right || cy + outer < clip.top || cy - outer > clip.bottom)
    return;

  // The arc as a start angle and a counter-clockwise span; a span of zero
  // with different ends is the whole turn.
  const int64_t start = ((start_deg % 360) + 360) % 360;
  const int64_t end = ((end_deg % 360) + 360) % 360;
  const double span = static_cast<double>((end - start + 360) % 360);
  if (span == 0 && start_deg != end_deg) full = true;
  // Half a pixel of arc length at either end, so the pixels nearest the
  // exact end angles are drawn.
  const double tolerance = 0.5 / static_cast<double>(r) * 180.0 / std::numbers::pi;
  auto on_arc = [&](int64_t i, int64_t j) {
    if (full) return true;
    double angle = std::atan2(static_cast<double>(-j), static_cast<double>(i)) * 180.0 / std::numbers::pi;
    double rel = angle - static_cast<double>(start);
    while (rel < 0) rel += 360;
    while (rel >= 360) rel -= 360;
    return rel <= span + tolerance || rel >= 360 - tolerance;
  };
  auto put = [&](int64_t i, int64_t j) {
    const int64_t x = cx + i, y = cy + j;
    if (inside(clip, x, y) && on_arc(i, j)) plot(fb, x, y, colour);
  };

  if (width == 1) {
    // The one-pixel circle: in the flat eighths each column i carries the
    // row j nearest sqrt(r^2 - i^2) (half rounded up); the steep eighths are
    // the same with rows and columns exchanged. Only the columns and rows
    // that cross the clip are visited.
    const int128 r2 = static_cast<int128>(r) * r;
    auto row_of = [&](int64_t i) {
      return static_cast<int64_t>((isqrt(4 * (r2 - static_cast<int128>(i) * i)) + 1) / 2);
    };
    int64_t last = static_cast<int64_t>(static_cast<long double>(r) / std::sqrt(2.0L));
    while (last + 1 <= r && last + 1 <= row_of(last + 1)) ++last;
    while (last > 0 && last > row_of(last)) --last;

    // Flat eighths: columns cx + i and cx - i.
    for (int side = -1; side <= 1; side += 2) {
      const int64_t from = std::max<int64_t>(0, side > 0 ? clip.left - cx : cx - clip.right);
      const int64_t to = std::min<int64_t>(last, side > 0 ? clip.right - cx : cx - clip.left);
      for (int64_t i = from; i <= to; ++i) {
        const int64_t j = row_of(i);
        put(side * i, j);
        put(side * i, -j);
      }
    }
    // Steep eighths: rows cy + i and cy - i.
    for (int side = -1; side <= 1; side += 2) {
      const int64_t from = std::max<int64_t>(0, side > 0 ? clip.top - cy : cy - clip.bottom);
      const int64_t to = std::min<int64_t>(last, side > 0 ? clip.bottom - cy : cy - clip.top);
      for (int64_t i = from; i <= to; ++i) {
        const int64_t j = row_of(i);
        put(j, side * i);
        put(-j, side * i);
      }
    }
    return;
  }

  // A ring: pixels whose centre lies between inner - 1/2 and outer + 1/2
  // from the centre (strictly inside the outer edge, outside the inner one).
  const int64_t inner = r - (width - 1) / 2;
  const int128 outer_edge = static_cast<int128>(2 * outer + 1) * (2 * outer + 1);
  const int128 inner_edge = inner >= 1 ? static_cast<int128>(2 * inner - 1) * (2 * inner - 1) : -1;
  const int64_t jfrom = std::max<int64_t>(-outer, clip.top - cy);
  const int64_t jto = std::min<int64_t>(outer, clip.bottom - cy);
  for (int64_t j = jfrom; j <= jto; ++j) {
    const int128 j4 = static_cast<int128>(4) * j * j;
    const auto reach = static_cast<int64_t>(isqrt((outer_edge - j4 - 1) / 4));
    int64_t hole = -1;  // |i| <= hole is inside the inner edge
    if (inner_edge - j4 >= 0) hole = static_cast<int64_t>(isqrt((inner_edge - j4) / 4));
    const int64_t ifrom = clip.left - cx, ito = clip.right - cx;
    auto span_of = [&](int64_t a, int64_t b) {
      a = std::max(a, ifrom);
      b = std::min(b, ito);
      if (a > b) return;
      if (full) {
        fill_span(fb, cy + j, cx + a, cx + b, colour);
      } else {
        for (int64_t i = a; i <= b; ++i)
          if (on_arc(i, j)) plot(fb, cx + i, cy + j, colour);
      }
    };
    if (hole < 0) {
      span_of(-reach, reach);
    } else {
      span_of(-reach, -hole - 1);
      span_of(hole + 1, reach);
    }
  }
}
