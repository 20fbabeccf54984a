// The screen as vector graphics: what the device draws is recorded as a
// display list in step with the framebuffer, and written as SVG (cairo's
// and our own) and PDF; rasterised again (rsvg-convert, pdftoppm) the
// pictures match the framebuffer within the tolerance of
// support/vector_match.h, and the colours are the palette's exactly.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "graphics/display_list.h"
#include "graphics/vector_output.h"
#include "support/screen_fixture.h"
#include "support/vector_match.h"

namespace platform_test {
namespace {

using vector_test::compare;
using vector_test::expect_match;
using vector_test::Match;
using vector_test::rasterise_pdf;
using vector_test::rasterise_svg;
using vector_test::RgbImage;

// At most this share of a picture's pixels may fail the tolerance.
constexpr double tolerated_percent = 0.5;

// Every kind of drawing the device does, in every style, on a grey screen
// with a clipped viewport and text both ways.
void draw_sampler() {
  set_bk_colour(blue);
  clear_device();
  const int w = get_max_x() + 1, h = get_max_y() + 1;
  auto px = [&](double f) { return static_cast<int>(f * w); };
  auto py = [&](double f) { return static_cast<int>(f * h); };

  // Lines in every direction, style and width.
  const struct {
    int16_t style;
    uint16_t pattern;
    int16_t thickness;
  } styles[] = {{solid_line, 0, norm_width}, {dotted_line, 0, norm_width}, {centre_line, 0, norm_width},
                {dashed_line, 0, norm_width}, {user_line, 0xFF18, norm_width}, {solid_line, 0, thick_width},
                {user_line, 0xF0F0, thick_width}};
  int row = 0;
  for (const auto& s : styles) {
    set_line_style(s.style, s.pattern, s.thickness);
    set_colour(static_cast<int16_t>(9 + row % 7));
    const int cx = px(0.08 + 0.12 * row), cy = py(0.12);
    for (int k = 0; k < 16; ++k) {
      const double a = k * std::numbers::pi / 8;
      line(cx, cy, cx + static_cast<int>(std::lround(px(0.05) * std::cos(a))),
           cy + static_cast<int>(std::lround(py(0.07) * std::sin(a))));
    }
    ++row;
  }
  set_line_style(solid_line, 0, norm_width);

  // Rectangles, bars and a polyline through the current point.
  set_colour(yellow);
  rectangle(px(0.02), py(0.25), px(0.3), py(0.45));
  set_fill_style(solid_fill, red);
  bar(px(0.04), py(0.27), px(0.14), py(0.35));
  set_fill_style(0, white);  // the empty pattern fills with the background
  bar(px(0.16), py(0.27), px(0.28), py(0.35));
  set_colour(light_green);
  move_to(px(0.03), py(0.43));
  for (int k = 1; k <= 10; ++k) line_to(px(0.03 + 0.026 * k), py(k % 2 == 0 ? 0.43 : 0.37));

  // Filled polygons, one crossing itself.
  set_colour(white);
  set_fill_style(solid_fill, magenta);
  const Point star[] = {{px(0.40), py(0.25)}, {px(0.46), py(0.45)}, {px(0.33), py(0.32)},
                        {px(0.48), py(0.32)}, {px(0.35), py(0.45)}};
  fill_poly(star);
  set_fill_style(solid_fill, cyan);
  const Point quad[] = {{px(0.52), py(0.26)}, {px(0.62), py(0.30)}, {px(0.60), py(0.44)}, {px(0.50), py(0.40)}};
  fill_poly(quad);

  // Circles and arcs, thin and thick, one of radius 0.
  set_colour(light_magenta);
  for (int r : {0, 1, 3, 8, 20, py(0.08)}) circle(px(0.72), py(0.35), r);
  set_line_style(solid_line, 0, thick_width);
  set_colour(light_cyan);
  circle(px(0.88), py(0.35), py(0.08));
  arc(px(0.88), py(0.35), 30, 200, py(0.05));
  set_line_style(solid_line, 0, norm_width);
  arc(px(0.88), py(0.35), 300, 60, py(0.02));
  arc(px(0.88), py(0.35), 90, 90, py(0.03));

  // Texts in both fonts, across and upwards, in a clipped viewport whose
  // edges cut a text and a line.
  set_viewport(px(0.05), py(0.5), px(0.7), py(0.95), true);
  set_colour(white);
  rectangle(0, 0, px(0.65), py(0.45));
  set_text_style(small_font, horiz_dir, user_char_size);
  set_user_char_size(1, 1, 3, 2);
  out_text_xy(5, 5, "Cut-off 75.2 %  Lead 0.059  Admission");
  set_text_style(sans_serif_font, horiz_dir, 4);
  set_colour(yellow);
  out_text_xy(5, py(0.06), "LINKWRIGHT Valvegear");
  set_text_style(small_font, vert_dir, 3);
  set_colour(light_green);
  out_text_xy(px(0.6), py(0.1), "Valve travel");
  set_text_style(sans_serif_font, horiz_dir, 6);
  set_colour(light_red);
  out_text_xy(px(0.5), py(0.3), "cut by the edge");
  set_colour(light_grey);
  line(-50, py(0.42), px(0.8), py(0.2));
  // A pixel run, as the console puts back what its text covered.
  for (int x = 10; x < 60; ++x) put_pixel(x, py(0.4), static_cast<int16_t>(x < 35 ? yellow : red));
  set_viewport(0, 0, w - 1, h - 1, true);

  // Unclipped, the viewport reaches beyond its edges.
  set_viewport(px(0.75), py(0.55), px(0.95), py(0.9), false);
  set_colour(brown);
  line(0, 0, px(0.3), py(0.5));
  set_viewport(0, 0, w - 1, h - 1, true);
}

class VectorOutput : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (!vector_test::have_tool("rsvg-convert") || !vector_test::have_tool("pdftoppm"))
      GTEST_SKIP() << "needs rsvg-convert and pdftoppm (Debian librsvg2-bin, poppler-utils)";
    record_drawing(true);
  }
  void TearDown() override {
    record_drawing(false);
    set_drawing_limit(65536);
    ScreenTest::TearDown();
  }

  std::filesystem::path file(const std::string& name) { return dir.path() / name; }

  // The list's SVG (cairo's, or our own) rasterised at the screen's size.
  std::optional<RgbImage> svg_picture(const DisplayList& list, const std::string& name, bool plain = false,
                                      bool crisp = true) {
    const std::string svg = plain ? plain_svg_of_drawing(list) : svg_of_drawing(list);
    EXPECT_FALSE(svg.empty());
    test_support::write_file(file(name), svg);
    return rasterise_svg(file(name), list.width, list.height, crisp);
  }

  test_support::TempDir dir;
};

TEST_F(VectorOutput, SamplerMatches) {
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1280, 960}, std::pair{480, 960}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    open_screen(w, h);
    record_drawing(true);
    draw_sampler();
    const DisplayList& list = recorded_drawing();
    for (const bool plain : {false, true}) {
      SCOPED_TRACE(plain ? "plain" : "cairo");
      const std::optional<RgbImage> picture = svg_picture(list, "sampler.svg", plain);
      ASSERT_TRUE(picture.has_value());
      expect_match(std::to_string(w) + "x" + std::to_string(h) + (plain ? "-plain" : "-cairo"), framebuffer(),
                   *picture, tolerated_percent);
    }
  }
}

}  // namespace
}  // namespace platform_test
