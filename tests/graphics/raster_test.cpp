// The rasteriser on its own framebuffer: exact line pixels, clipping that
// keeps a pattern's phase, coordinates far off the screen, wide pens, and
// the circle and arc.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "graphics/raster.h"

namespace {

using Pixels = std::set<std::pair<int64_t, int64_t>>;

Framebuffer blank(int width, int height) { return Framebuffer{width, height, std::vector<uint8_t>(width * height, 0)}; }

ClipRect whole(const Framebuffer& fb) { return ClipRect{0, 0, fb.width - 1, fb.height - 1}; }

Pixels lit(const Framebuffer& fb) {
  Pixels p;
  for (int y = 0; y < fb.height; ++y)
    for (int x = 0; x < fb.width; ++x)
      if (fb.at(x, y) != 0) p.insert({x, y});
  return p;
}

Pixels line_pixels(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Pen pen = {}) {
  Framebuffer fb = blank(64, 64);
  raster_line(fb, whole(fb), x1, y1, x2, y2, pen);
  return lit(fb);
}

TEST(RasterLine, ExactPixelsWithBothEndsDrawn) {
  struct Case {
    int64_t x1, y1, x2, y2;
    Pixels pixels;
  };
  // Step t of n along the major axis lies at t * minor / n rounded half up,
  // counted from the first point.
  const Case cases[] = {
      {5, 5, 5, 5, {{5, 5}}},
      {2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {6, 3, 2, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
      // Half-way steps round away from the first point's minor coordinate.
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {0, 10, 4, 9, {{0, 10}, {1, 10}, {2, 9}, {3, 9}, {4, 9}}},
      {10, 0, 11, 4, {{10, 0}, {10, 1}, {11, 2}, {11, 3}, {11, 4}}},
      // 1/3 and 2/3 of a step: to the nearer row.
      {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {0, 0, 6, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")");
    EXPECT_EQ(line_pixels(c.x1, c.y1, c.x2, c.y2), c.pixels);
  }
}

TEST(RasterLine, PatternRestartsAtTheFirstPointBitFifteenFirst) {
  Pen pen;
  pen.pattern = 0xFF18;  // 1111 1111 0001 1000
  const Pixels p = line_pixels(40, 2, 3, 2, pen);
  Pixels expected;
  for (int t = 0; t <= 37; ++t) {
    const int bit = t % 16;
    if (bit < 8 || bit == 11 || bit == 12) expected.insert({40 - t, 2});
  }
  EXPECT_EQ(p, expected);

  // Each bit may cover several pixels.
  pen.pattern = 0xCCCC;
  pen.bit_length = 2;
  Pixels doubled;
  for (int t = 0; t <= 20; ++t)
    if ((t / 2) % 4 < 2) doubled.insert({5, 10 + t});
  EXPECT_EQ(line_pixels(5, 10, 5, 30, pen), doubled);
}

// A line clipped to a rectangle lights exactly the pixels of the unclipped
// line that lie inside it, pattern phase included, and nothing outside.
TEST(RasterLine, ClippingKeepsPixelsAndPatternPhase) {
  struct Case {
    int64_t x1, y1, x2, y2;
    int width;
  };
  const Case cases[] = {
      {-30, 25, 150, 80, 1},   {150, 90, -30, 7, 1},  {52, -40, 73, 150, 1},  {70, 160, 60, -20, 1},
      {-10, -10, 130, 130, 1}, {-25, 99, 140, 0, 1},  {-30, 25, 150, 80, 3},  {52, -40, 73, 150, 3},
      {0, 39, 127, 41, 3},     {40, 0, 42, 127, 4},   {-30, 60, 150, 61, 1},
  };
  const ClipRect clip{40, 30, 90, 70};
  for (const uint16_t pattern : {uint16_t{0xFFFF}, uint16_t{0xFF18}, uint16_t{0xCCCC}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << pattern << std::dec << " (" << c.x1 << ", " << c.y1 << ") to ("
                                      << c.x2 << ", " << c.y2 << ") width " << c.width);
      Pen pen;
      pen.pattern = pattern;
      pen.width = c.width;
      // The reference: the same line shifted into a framebuffer large
      // enough to hold all of it.
      Framebuffer full = blank(320, 320);
      raster_line(full, whole(full), c.x1 + 100, c.y1 + 100, c.x2 + 100, c.y2 + 100, pen);
      Framebuffer clipped = blank(128, 128);
      raster_line(clipped, clip, c.x1, c.y1, c.x2, c.y2, pen);
      Pixels expected;
      for (const auto& [x, y] : lit(full)) {
        const int64_t cx = x - 100, cy = y - 100;
        if (cx >= clip.left && cx <= clip.right && cy >= clip.top && cy <= clip.bottom) expected.insert({cx, cy});
      }
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(lit(clipped), expected);
    }
  }
}

// A line whose ends lie 2^60 pixels away is drawn through the clip only:
// were it walked step by step this test would never end. What shows is the
// same as the short line of the same slope through the same points.
TEST(RasterLine, HugeCoordinatesAreClippedWithoutWalkingTheLine) {
  const int64_t far = int64_t{1} << 60;
  for (const uint16_t pattern : {uint16_t{0xFFFF}, uint16_t{0xCCCC}}) {
    SCOPED_TRACE(pattern);
    Pen pen;
    pen.pattern = pattern;
    Framebuffer huge = blank(64, 64);
    raster_line(huge, whole(huge), -far, -far / 2, far, far / 2, pen);
    Framebuffer short_line = blank(64, 64);
    raster_line(short_line, whole(short_line), 0, 0, 200, 100, pen);
    EXPECT_FALSE(lit(short_line).empty());
    EXPECT_EQ(lit(huge), lit(short_line));
  }
  // Lines wholly outside, or along an edge far beyond it, draw nothing and
  // stay in bounds; a steep one crossing the screen draws its column.
  Framebuffer fb = blank(64, 64);
  raster_line(fb, whole(fb), -far, -far, -far + 5, far, Pen{});
  raster_line(fb, whole(fb), far, 70, -far, 70, Pen{});
  raster_line(fb, whole(fb), -far, -1, far, -1, Pen{});
  EXPECT_TRUE(lit(fb).empty());
  raster_line(fb, whole(fb), 17, -far, 17, far, Pen{});
  Pixels column;
  for (int y = 0; y < 64; ++y) column.insert({17, y});
  EXPECT_EQ(lit(fb), column);
}

TEST(RasterLine, WidePenSpreadsAcrossTheMajorAxis) {
  Pen pen;
  pen.width = 3;
  // Horizontal: rows y - 1 .. y + 1; vertical: columns x - 1 .. x + 1.
  Pixels horizontal, vertical, diagonal;
  for (int x = 10; x <= 20; ++x)
    for (int y = 29; y <= 31; ++y) horizontal.insert({x, y});
  for (int y = 10; y <= 20; ++y)
    for (int x = 29; x <= 31; ++x) vertical.insert({x, y});
  for (int t = 0; t <= 10; ++t)
    for (int d = -1; d <= 1; ++d) diagonal.insert({10 + t, 40 + t + d});
  EXPECT_EQ(line_pixels(10, 30, 20, 30, pen), horizontal);
  EXPECT_EQ(line_pixels(30, 20, 30, 10, pen), vertical);
  EXPECT_EQ(line_pixels(10, 40, 20, 50, pen), diagonal);
  // An even width leans one pixel down (or right).
  pen.width = 2;
  Pixels two;
  for (int x = 10; x <= 12; ++x)
    for (int y = 30; y <= 31; ++y) two.insert({x, y});
  EXPECT_EQ(line_pixels(10, 30, 12, 30, pen), two);
  // Against the framebuffer's edge the band is cut, never written past it.
  pen.width = 3;
  Framebuffer fb = blank(16, 16);
  raster_line(fb, whole(fb), 0, 0, 15, 0, pen);
  raster_line(fb, whole(fb), 15, 0, 15, 15, pen);
  EXPECT_EQ(fb.at(0, 0), 15);
  EXPECT_EQ(fb.at(0, 1), 15);
  EXPECT_EQ(fb.at(0, 2), 0);
  EXPECT_EQ(fb.at(14, 8), 15);
}

TEST(RasterFill, RectangleAndPolygonInterior) {
  Framebuffer fb = blank(32, 32);
  raster_fill_rect(fb, whole(fb), 9, 7, 3, 2, 4);  // corners in either order
  Pixels rect;
  for (int y = 2; y <= 7; ++y)
    for (int x = 3; x <= 9; ++x) rect.insert({x, y});
  EXPECT_EQ(lit(fb), rect);

  // Far off the framebuffer it is cut to the clip.
  Framebuffer clipped = blank(32, 32);
  raster_fill_rect(clipped, ClipRect{4, 4, 7, 5}, -(int64_t{1} << 40), -(int64_t{1} << 40), int64_t{1} << 40,
                   int64_t{1} << 40, 2);
  Pixels clip_only;
  for (int y = 4; y <= 5; ++y)
    for (int x = 4; x <= 7; ++x) clip_only.insert({x, y});
  EXPECT_EQ(lit(clipped), clip_only);

  // A triangle's interior lies inside its edges, with no pixel outside the
  // exact shape and every pixel centre well inside it filled.
  Framebuffer tri = blank(32, 32);
  const Point64 corners[] = {{2, 2}, {28, 8}, {8, 28}};
  raster_polygon_interior(tri, whole(tri), corners, 9);
  auto side = [](const Point64& a, const Point64& b, double x, double y) {
    return (static_cast<double>(b.x - a.x) * (y - static_cast<double>(a.y)) -
            static_cast<double>(b.y - a.y) * (x - static_cast<double>(a.x))) /
           std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
  };
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double d = std::min({side(corners[0], corners[1], x, y), side(corners[1], corners[2], x, y),
                                 side(corners[2], corners[0], x, y)});
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      if (d < -1e-9) {
        EXPECT_EQ(tri.at(x, y), 0);
      }
      if (d > 1.0) {
        EXPECT_EQ(tri.at(x, y), 9);
      }
    }
  }
  // Huge corners cost no more than the rows and columns inside the clip.
  Framebuffer big = blank(16, 16);
  const Point64 far_corners[] = {{-(int64_t{1} << 40), -(int64_t{1} << 40)},
                                 {int64_t{1} << 40, -(int64_t{1} << 40)},
                                 {int64_t{1} << 40, int64_t{1} << 40},
                                 {-(int64_t{1} << 40), int64_t{1} << 40}};
  raster_polygon_interior(big, ClipRect{0, 0, 15, 15}, far_corners, 1);
  EXPECT_EQ(lit(big).size(), 256u);
}

TEST(RasterArc, CircleOfWidthOneHasItsExtremesExactlyRFromTheCentre) {
  for (const int64_t r : {1, 2, 5, 12, 25}) {
    SCOPED_TRACE(r);
    Framebuffer fb = blank(64, 64);
    raster_arc(fb, whole(fb), 31, 30, r, 1, true, 0, 360, 14);
    const Pixels p = lit(fb);
    int64_t left = 99, right = -99, top = 99, bottom = -99;
    for (const auto& [x, y] : p) {
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      // Every pixel lies on the circle within half a pixel diagonal.
      EXPECT_LT(std::abs(std::hypot(static_cast<double>(x - 31), static_cast<double>(y - 30)) - static_cast<double>(r)),
                0.71);
      // Eight-fold symmetric.
      const int64_t i = x - 31, j = y - 30;
      EXPECT_TRUE(p.count({31 - i, 30 + j}) && p.count({31 + i, 30 - j}) && p.count({31 + j, 30 + i}));
    }
    EXPECT_EQ(left, 31 - r);
    EXPECT_EQ(right, 31 + r);
    EXPECT_EQ(top, 30 - r);
    EXPECT_EQ(bottom, 30 + r);
    EXPECT_TRUE(p.count({31 + r, 30}) && p.count({31 - r, 30}) && p.count({31, 30 - r}) && p.count({31, 30 + r}));
    // No gaps: every pixel has a neighbour on either side along the circle.
    for (const auto& [x, y] : p) {
      int neighbours = 0;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) neighbours += (dx != 0 || dy != 0) && p.count({x + dx, y + dy});
      EXPECT_GE(neighbours, 2) << x << ", " << y;
    }
  }
  Framebuffer fb = blank(8, 8);
  raster_arc(fb, whole(fb), 3, 3, 0, 1, true, 0, 360, 2);
  raster_arc(fb, whole(fb), 3, 3, -4, 1, true, 0, 360, 2);
  EXPECT_EQ(lit(fb), (Pixels{{3, 3}}));
}

TEST(RasterArc, WideRingSpansRadiiAroundR) {
  Framebuffer fb = blank(64, 64);
  raster_arc(fb, whole(fb), 32, 32, 20, 3, true, 0, 360, 1);
  const Pixels p = lit(fb);
  // Along the axes the ring covers r - 1 .. r + 1, and it never strays
  // beyond half a pixel outside that band.
  for (int64_t k = 19; k <= 21; ++k) {
    EXPECT_TRUE(p.count({32 + k, 32}) && p.count({32 - k, 32}) && p.count({32, 32 + k}) && p.count({32, 32 - k})) << k;
  }
  EXPECT_FALSE(p.count({32 + 22, 32}) || p.count({32 + 18, 32}));
  for (const auto& [x, y] : p) {
    const double d = std::hypot(static_cast<double>(x - 32), static_cast<double>(y - 32));
    EXPECT_GT(d, 18.5);
    EXPECT_LT(d, 21.5);
  }
}

// Far-off centres and radii of billions: only the part on the screen costs
// anything, and what shows is right.
TEST(RasterArc, HugeRadiiAndCentresAreSafeAndCheap) {
  Framebuffer fb = blank(64, 64);
  const int64_t r = int64_t{1} << 40;
  for (const int width : {1, 3}) {
    SCOPED_TRACE(width);
    std::fill(fb.pixels.begin(), fb.pixels.end(), 0);
    // Centre far to the left; the circle's rightmost point is (40, 20).
    raster_arc(fb, whole(fb), 40 - r, 20, r, width, true, 0, 360, 5);
    raster_arc(fb, whole(fb), 40 - r, 20, r, width, false, -10, 10, 5);
    EXPECT_EQ(fb.at(40, 20), 5);
    EXPECT_EQ(fb.at(42, 20), 0);
    for (const auto& [x, y] : lit(fb)) EXPECT_NEAR(static_cast<double>(x), 40.0, width + 1.0) << y;
    // A huge circle round the screen, and one far away: nothing.
    std::fill(fb.pixels.begin(), fb.pixels.end(), 0);
    raster_arc(fb, whole(fb), 32, 32, r, width, true, 0, 360, 5);
    raster_arc(fb, whole(fb), r, -r, 7, width, true, 0, 360, 5);
    EXPECT_TRUE(lit(fb).empty());
  }
}

}  // namespace
