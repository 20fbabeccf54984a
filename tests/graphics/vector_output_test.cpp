// The screen as vector graphics: what the device draws is recorded as a
// display list in step with the framebuffer, and written as SVG (cairo's
// and our own) and PDF; rasterised again (rsvg-convert, pdftoppm) the
// pictures match the framebuffer within the tolerance of
// support/vector_match.h, and the colours are the palette's exactly.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "graphics/display_list.h"
#include "graphics/vector_output.h"
#include "platform/console.h"
#include "support/screen_fixture.h"
#include "support/vector_match.h"

namespace platform_test {
namespace {

using vector_test::expect_match;
using vector_test::Match;
using vector_test::oversampling;
using vector_test::rasterise_pdf;
using vector_test::rasterise_svg;
using vector_test::RgbImage;
using vector_test::Shown;
using vector_test::shown_in;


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

  // The list's SVG (cairo's, or our own), rasterised `factor` times finer
  // than the screen.
  std::optional<RgbImage> svg_image(const DisplayList& list, const std::string& name, bool plain,
                                    int factor = oversampling) {
    const std::string svg = plain ? plain_svg_of_drawing(list) : svg_of_drawing(list);
    EXPECT_FALSE(svg.empty());
    test_support::write_file(file(name), svg);
    return rasterise_svg(file(name), list.width, list.height, factor);
  }
  // What it shows in each of the screen's pixels.
  std::optional<Shown> svg_picture(const DisplayList& list, const std::string& name, bool plain = false,
                                   int factor = oversampling) {
    const std::optional<RgbImage> image = svg_image(list, name, plain, factor);
    if (!image) return std::nullopt;
    return shown_in(*image, list.width, list.height, factor);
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
      const std::optional<Shown> picture = svg_picture(list, "sampler.svg", plain);
      ASSERT_TRUE(picture.has_value());
      expect_match(std::to_string(w) + "x" + std::to_string(h) + (plain ? "-plain" : "-cairo"), framebuffer(),
                   *picture);
    }
  }
}


// The list holds what shows: what a bar, a cleared viewport or the same
// drawing repeated hides leaves it, clearing the screen starts it afresh,
// and the background colour recolours it as it recolours the pixels. Each
// case ends with the picture checked against the framebuffer.
TEST_F(VectorOutput, TheListHoldsWhatShows) {
  struct Case {
    const char* name;
    std::function<void()> draw;
    size_t max_ops;  // the list holds at most this many operations afterwards
  };
  auto panel_text = [] {
    set_colour(white);
    for (int k = 0; k < 8; ++k) out_text_xy(110, 110 + 12 * k, "valve 0.123  piston 1.234");
    line(100, 100, 300, 220);
    circle(200, 160, 30);
  };
  const Case cases[] = {
      {"clearing the screen starts afresh",
       [&] {
         panel_text();
         set_bk_colour(cyan);
         clear_device();
         line(0, 0, 639, 479);
       },
       1},
      {"a bar hides what lies wholly under it, and only that",
       [&] {
         panel_text();
         line(0, 470, 639, 470);  // outside the bar: stays
         set_fill_style(solid_fill, dark_grey);
         bar(100, 100, 300, 220);
       },
       2},
      {"a cleared viewport hides what lies in it",
       [&] {
         set_viewport(100, 100, 300, 220, true);
         set_colour(yellow);
         for (int k = 0; k < 50; ++k) line(0, 2 * k, 200, 120 - 2 * k);
         clear_viewport();
         set_viewport(0, 0, 639, 479, true);
       },
       1},
      {"a drawing repeated in another colour hides the first (the animation's erasing)",
       [&] {
         // Three turns of a crank in 36 positions: each frame draws the last
         // position again in red and the next in yellow, so one of each
         // position is left.
         auto linkage = [](int i, int16_t colour) {
           const double a = i * 2 * std::numbers::pi / 36;
           const int cx = 200 + static_cast<int>(80 * std::cos(a)), cy = 300 + static_cast<int>(80 * std::sin(a));
           set_colour(colour);
           line(cx, cy, 520, 100 + 8 * i);
           circle(cx, cy, 4);
         };
         for (int frame = 0; frame < 3 * 36; ++frame) {
           if (frame > 0) linkage((frame - 1) % 36, red);
           linkage(frame % 36, yellow);
         }
       },
       2 * 36},
      {"a panel drawn over and over, its text with it, keeps one of each",
       [&] {
         for (int frame = 0; frame < 600; ++frame) {
           set_colour(white);
           set_fill_style(solid_fill, dark_grey);
           const Point corners[] = {{100, 100}, {400, 100}, {400, 140}, {100, 140}};
           fill_poly(corners);
           char text[40];
           std::snprintf(text, sizeof text, "valve %5.3f  piston %5.3f", frame * 0.001, frame * 0.002);
           out_text_xy(110, 110, text);
         }
       },
       6},
      {"the background recolours what was drawn in it",
       [&] {
         set_colour(black);
         line(10, 10, 600, 400);  // in the background colour: takes the new one
         set_colour(blue);
         line(10, 400, 600, 10);
         set_bk_colour(light_grey);
         set_colour(black);  // drawn after: stays black
         rectangle(50, 50, 590, 430);
       },
       6},
      {"the console's text, and the graphics put back when it is cleared",
       [&] {
         set_colour(light_green);
         for (int k = 0; k < 40; ++k) line(0, 12 * k, 639, 12 * k + 5);
         console_printf("Create empty file ?  (Y/N)\nThe record file is missing.\n");
         console_clear();
         console_printf("Record stored\n");
       },
       2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_screen(640, 480);
    console_reset_transcript();
    record_drawing(true);
    c.draw();
    const DisplayList& list = recorded_drawing();
    EXPECT_LE(list.ops.size(), c.max_ops);
    EXPECT_TRUE(list.base.empty());
    const std::optional<Shown> picture = svg_picture(list, "case.svg");
    ASSERT_TRUE(picture.has_value());
    expect_match(c.name, framebuffer(), *picture);
  }
}

// Every drawing repeated is found, however many there are and however
// little they differ: a grid of thousands of small circles and strokes,
// drawn once and again in another colour, leaves one of each.
TEST_F(VectorOutput, EveryRepeatedDrawingIsFound) {
  for (const int16_t colour : {yellow, red}) {
    set_colour(colour);
    for (int gx = 0; gx < 64; ++gx) {
      for (int gy = 0; gy < 48; ++gy) {
        const int x = 5 + 10 * gx, y = 5 + 10 * gy;
        circle(x, y, 2);
        line(x - 3, y + 3, x + 3, y - 3);
      }
    }
  }
  EXPECT_EQ(recorded_drawing().ops.size(), 2u * 64 * 48);
  for (const DrawOp& op : recorded_drawing().ops) EXPECT_EQ(op.colour, red);
}

// A list grown past its limit becomes a picture of the framebuffer that
// the later drawing goes on over; so does a screen drawn on before the
// recording began. Either way the picture stays the framebuffer's, looked
// at a pixel per pixel (scaled, a viewer smooths the picture's pixels).
TEST_F(VectorOutput, AListPastItsLimitFoldsIntoAPicture) {
  set_drawing_limit(1);
  draw_sampler();
  const DisplayList& folded = recorded_drawing();
  EXPECT_FALSE(folded.base.empty());
  EXPECT_LE(folded.ops.size(), 1u);
  set_colour(white);
  line(0, 200, 639, 200);
  set_fill_style(solid_fill, yellow);
  bar(600, 400, 639, 479);
  set_bk_colour(dark_grey);  // recolours the picture too
  for (const bool plain : {false, true}) {
    const std::optional<Shown> picture = svg_picture(recorded_drawing(), "folded.svg", plain, 1);
    ASSERT_TRUE(picture.has_value());
    const Match m = expect_match(plain ? "folded-plain" : "folded-cairo", framebuffer(), *picture);
    EXPECT_EQ(m.exact, 640u * 480u);
  }

  set_drawing_limit(65536);
  record_drawing(false);
  EXPECT_EQ(recorded_drawing().width, 0) << "nothing is kept while off";
  open_screen(640, 480);
  draw_sampler();
  record_drawing(true);
  EXPECT_EQ(recorded_drawing().base, framebuffer().pixels);
  EXPECT_TRUE(recorded_drawing().ops.empty());
}

// The largest magnitude of the numbers in an SVG's text, its namespaces'
// addresses left out.
double largest_number(std::string svg) {
  svg = std::regex_replace(svg, std::regex(R"(http://[^"]*)"), "");
  static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?(e[-+]?[0-9]+)?)");
  double largest = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), number); it != std::sregex_iterator(); ++it)
    largest = std::max(largest, std::abs(std::stod(it->str())));
  return largest;
}

// Drawings reaching far beyond the screen are written cut down to what can
// show: no number in the file is far off the screen, and the picture still
// matches.
TEST_F(VectorOutput, FarOffDrawingsAreWrittenCutDown) {
  const int far = std::numeric_limits<int>::max();
  set_colour(white);
  line(-far, -far / 2, far, far / 2);
  set_line_style(user_line, 0x3F0F, thick_width);
  line(far, 100, -far, 140);
  set_line_style(solid_line, 0, norm_width);
  set_colour(yellow);
  circle(320, 240 + 10000000, 10000000 - 40);  // its top crosses the screen, nearly flat
  set_line_style(solid_line, 0, thick_width);
  arc(-20000000, 240, 350, 10, 20000000 + 600);  // its right end crosses the screen
  set_line_style(solid_line, 0, norm_width);
  set_fill_style(solid_fill, green);
  const Point wedge[] = {{-far, 470}, {far, 470}, {600, 300}};
  fill_poly(wedge);
  set_text_style(sans_serif_font, horiz_dir, 10);
  out_text_xy(-far, 400, "off the screen");  // draws nothing
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain" : "cairo");
    const std::string svg = plain ? plain_svg_of_drawing(recorded_drawing()) : svg_of_drawing(recorded_drawing());
    EXPECT_LT(largest_number(svg), 2000.0);
    const std::optional<Shown> picture = svg_picture(recorded_drawing(), "far.svg", plain);
    ASSERT_TRUE(picture.has_value());
    expect_match(plain ? "far-plain" : "far-cairo", framebuffer(), *picture);
  }
}

// Every colour of the palette comes out exactly, in the SVG and in the PDF,
// as a viewer shows them and as the comparisons sample them.
TEST_F(VectorOutput, PaletteColoursAreExact) {
  for (int c = 0; c < 16; ++c) {
    set_fill_style(solid_fill, static_cast<int16_t>(c));
    bar(40 * c, 0, 40 * c + 39, 479);
  }
  const DisplayList& list = recorded_drawing();
  const std::string pdf = pdf_of_drawings(std::span(&list, 1), PageLayout::screen);
  ASSERT_FALSE(pdf.empty());
  test_support::write_file(file("colours.pdf"), pdf);
  for (const int factor : {1, oversampling}) {
    SCOPED_TRACE(factor == 1 ? "as shown" : "finer");
    std::vector<std::pair<std::string, RgbImage>> images;
    for (const bool plain : {false, true}) {
      std::optional<RgbImage> svg = svg_image(list, "colours.svg", plain, factor);
      ASSERT_TRUE(svg.has_value());
      images.emplace_back(plain ? "plain SVG" : "cairo SVG", std::move(*svg));
    }
    std::vector<RgbImage> pages = rasterise_pdf(file("colours.pdf"), 72, factor);
    ASSERT_EQ(pages.size(), 1u);
    images.emplace_back("PDF", std::move(pages[0]));
    for (const auto& [name, image] : images) {
      SCOPED_TRACE(name);
      ASSERT_EQ(image.width, 640 * factor);
      ASSERT_EQ(image.height, 480 * factor);
      for (int c = 0; c < 16; ++c)
        EXPECT_EQ(vector_test::palette_index_of(image.at((40 * c + 20) * factor, 240 * factor)), c);
    }
  }
}

// A PDF of several drawings has one page each, in order, each showing its
// screen: on A4 (turned to the picture's shape, the picture fitted in the
// margins) and at a point per pixel.
TEST_F(VectorOutput, APdfHasAPagePerDrawing) {
  struct Page {
    int width, height;
    std::function<void()> draw;
  };
  const Page drawn[] = {
      {640, 480, draw_sampler},
      {640, 480,
       [] {
         set_bk_colour(light_grey);
         clear_device();
         set_colour(black);
         set_text_style(sans_serif_font, horiz_dir, 3);
         for (int k = 0; k < 20; ++k) out_text_xy(20, 20 + 22 * k, "Setting  Cut-off  Lead  Travel");
       }},
      {480, 960, draw_sampler},
  };
  std::vector<DisplayList> lists;
  std::vector<Framebuffer> screens;
  for (const Page& p : drawn) {
    open_screen(p.width, p.height);
    record_drawing(true);
    p.draw();
    lists.push_back(recorded_drawing());
    screens.push_back(framebuffer());
  }
  for (const PageLayout layout : {PageLayout::a4, PageLayout::screen}) {
    const bool a4 = layout == PageLayout::a4;
    SCOPED_TRACE(a4 ? "A4" : "a point per pixel");
    const std::string pdf = pdf_of_drawings(lists, layout);
    ASSERT_FALSE(pdf.empty());
    test_support::write_file(file("pages.pdf"), pdf);
    std::vector<RgbImage> pages;
    double rendered_dpi = 0;
    for (size_t k = 0; k < lists.size(); ++k) {
      const PagePlacement at = place_on_page(lists[k].width, lists[k].height, layout);
      if (a4) {
        const bool landscape = lists[k].width >= lists[k].height;
        EXPECT_NEAR(at.page_width, landscape ? 841.89 : 595.28, 0.01);
        EXPECT_NEAR(at.page_height, landscape ? 595.28 : 841.89, 0.01);
      }
      // Rendered so that a screen pixel is a block of page pixels, looked at
      // where the picture lies on the page.
      const double dpi = 72.0 / at.scale;
      if (dpi != rendered_dpi) {
        pages = rasterise_pdf(file("pages.pdf"), dpi);
        rendered_dpi = dpi;
      }
      ASSERT_EQ(pages.size(), lists.size());
      expect_match("page-" + std::to_string(k + 1) + (a4 ? "-a4" : "-screen"), screens[k],
                   shown_in(pages[k], screens[k].width, screens[k].height, oversampling,
                            at.x / at.scale * oversampling, at.y / at.scale * oversampling));
    }
  }
  EXPECT_TRUE(pdf_of_drawings({}, PageLayout::a4).empty());
}

}  // namespace
}  // namespace platform_test
