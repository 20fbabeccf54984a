// The graphics device: line styles, filled and outlined shapes, the current
// point, circles and arcs, the viewport, clearing, saturating conversions,
// the saved drawing state, and opening the screen.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl_window.h"
#include "support/screen_fixture.h"

namespace platform_test {
namespace {

using Graphics = ScreenTest;

TEST_F(Graphics, LineStylesPatternAndWidth) {
  struct Case {
    const char* name;
    int16_t style;
    uint16_t pattern;
    int16_t thickness;
    uint16_t expected_pattern;  // of the horizontal line, bit 15 first
    int rows;                   // how many rows it covers, centred on row 50
  };
  const Case cases[] = {
      {"solid", solid_line, 1, norm_width, 0xFFFF, 1},
      {"dotted", dotted_line, 1, norm_width, 0xCCCC, 1},
      {"user 0xFF18", user_line, 0xFF18, norm_width, 0xFF18, 1},
      {"solid, width 2", solid_line, 1, 2, 0xFFFF, 3},
      {"solid, thick", solid_line, 1, thick_width, 0xFFFF, 3},
      {"user 0xFF18, thick", user_line, 0xFF18, thick_width, 0xFF18, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_device();
    set_colour(light_red);
    set_line_style(c.style, c.pattern, c.thickness);
    line(100, 50, 163, 50);
    Pixels expected;
    for (int t = 0; t <= 63; ++t) {
      if ((c.expected_pattern & (0x8000 >> (t % 16))) == 0) continue;
      for (int d = -(c.rows / 2); d <= c.rows / 2; ++d) expected.insert({100 + t, 50 + d});
    }
    EXPECT_EQ(pixels_of(light_red), expected);
    EXPECT_EQ(pixels_not(black), expected);
  }
  // A user pattern stays set under later solid lines; the pattern of a
  // solid style call does not replace it.
  set_line_style(user_line, 0xF000, norm_width);
  set_line_style(solid_line, 0x0001, norm_width);
  set_line_style(user_line, 0xF000, norm_width);
  clear_device();
  line(0, 0, 0, 15);
  EXPECT_EQ(pixels_not(black), rect_pixels(0, 0, 0, 3));
}

TEST_F(Graphics, FillPolyIsFilledInTheFillColourAndOutlinedInTheDrawingColour) {
  set_colour(yellow);
  set_fill_style(solid_fill, red);
  const Point square[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  fill_poly(square);
  Pixels outline = rect_pixels(10, 10, 30, 30);
  for (const auto& p : rect_pixels(11, 11, 29, 29)) outline.erase(p);
  EXPECT_EQ(pixels_of(yellow), outline);
  EXPECT_EQ(pixels_of(red), rect_pixels(11, 11, 29, 29));

  // A slanted quadrilateral: every row is one unbroken run of outline and
  // fill, the outline at both ends, and the fill really there.
  clear_device();
  const Point quad[] = {{200, 100}, {300, 130}, {280, 220}, {190, 180}};
  fill_poly(quad);
  const Box b = box_of(pixels_not(black));
  EXPECT_EQ(b, (Box{190, 100, 300, 220}));
  for (int y = b.top; y <= b.bottom; ++y) {
    SCOPED_TRACE(y);
    int first = -1, last = -1, runs = 0;
    for (int x = b.left; x <= b.right; ++x) {
      const uint8_t c = framebuffer().at(x, y);
      EXPECT_TRUE(c == black || c == yellow || c == red);
      if (c == black) continue;
      if (last != x - 1) ++runs;
      if (first < 0) first = x;
      last = x;
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(framebuffer().at(first, y), yellow);
    EXPECT_EQ(framebuffer().at(last, y), yellow);
  }
  EXPECT_GT(pixels_of(red).size(), 7000u);
}

TEST_F(Graphics, BarHasNoBorderAndRectangleOnlyAnOutline) {
  set_colour(yellow);
  set_fill_style(solid_fill, cyan);
  bar(30, 25, 10, 20);  // corners in either order
  EXPECT_EQ(pixels_of(cyan), rect_pixels(10, 20, 30, 25));
  EXPECT_TRUE(pixels_of(yellow).empty());

  clear_device();
  rectangle(50, 60, 70, 65);
  Pixels border = rect_pixels(50, 60, 70, 65);
  for (const auto& p : rect_pixels(51, 61, 69, 64)) border.erase(p);
  EXPECT_EQ(pixels_not(black), border);
  EXPECT_EQ(pixels_of(yellow), border);

  // In the line style: thick sides are three pixels across, centred on the
  // outline (the four outermost corner pixels may stay open).
  clear_device();
  set_line_style(solid_line, 1, thick_width);
  rectangle(100, 100, 140, 130);
  Pixels frame = rect_pixels(99, 99, 141, 131);
  for (const auto& p : rect_pixels(102, 102, 138, 128)) frame.erase(p);
  const Pixels drawn = pixels_not(black);
  for (const auto& p : drawn) EXPECT_EQ(frame.count(p), 1u) << p.first << ", " << p.second;
  for (const auto& p : frame) {
    const bool outer_corner = (p.first == 99 || p.first == 141) && (p.second == 99 || p.second == 131);
    if (!outer_corner) {
      EXPECT_EQ(drawn.count(p), 1u) << p.first << ", " << p.second;
    }
  }
}

TEST_F(Graphics, OnlyLineToMovesTheCurrentPoint) {
  struct Case {
    const char* name;
    void (*draw)();
    int x, y;
  };
  const Case cases[] = {
      {"line_to", [] { line_to(120, 130); }, 120, 130},
      {"move_to", [] { move_to(-4, 900); }, -4, 900},
      {"line", [] { line(1, 2, 300, 200); }, 7, 9},
      {"rectangle", [] { rectangle(1, 2, 300, 200); }, 7, 9},
      {"circle", [] { circle(100, 100, 30); }, 7, 9},
      {"arc", [] { arc(100, 100, 0, 90, 30); }, 7, 9},
      {"bar", [] { bar(1, 2, 30, 20); }, 7, 9},
      {"fill_poly",
       [] {
         const Point q[] = {{5, 5}, {50, 5}, {50, 50}};
         fill_poly(q);
       },
       7, 9},
      {"out_text_xy", [] { out_text_xy(100, 100, "Text"); }, 7, 9},
      {"put_pixel", [] { put_pixel(3, 3, red); }, 7, 9},
      {"clear_device", [] { clear_device(); }, 0, 0},
      {"clear_viewport", [] { clear_viewport(); }, 0, 0},
      {"set_viewport", [] { set_viewport(10, 10, 200, 200, true); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_viewport(0, 0, 639, 479, true);
    move_to(7, 9);
    c.draw();
    EXPECT_EQ(get_x(), c.x);
    EXPECT_EQ(get_y(), c.y);
  }
  // line_to draws from the current point.
  set_viewport(0, 0, 639, 479, true);
  clear_device();
  move_to(10, 10);
  line_to(20, 10);
  line_to(20, 15);
  Pixels l = rect_pixels(10, 10, 20, 10);
  for (const auto& p : rect_pixels(20, 10, 20, 15)) l.insert(p);
  EXPECT_EQ(pixels_not(black), l);
}

// The angle of a pixel seen from the centre, counter-clockwise from +x on
// the screen (rows grow downwards), in 0..360.
double angle_of(int x, int y, int cx, int cy) {
  const double a = std::atan2(static_cast<double>(cy - y), static_cast<double>(x - cx)) * 180.0 / M_PI;
  return a < 0 ? a + 360 : a;
}

// How far the counter-clockwise arc from start to end reaches: equal ends
// are no arc, ends a whole turn apart the whole circle.
double arc_span(int start, int end) {
  const double span = std::fmod(end - start + 720.0, 360.0);
  return span == 0 && start != end ? 360.0 : span;
}

// How far an angle lies counter-clockwise of the start, in 0..360.
double past_start(double angle, int start) { return std::fmod(angle - start + 720.0, 360.0); }

TEST_F(Graphics, CircleExtremesAlwaysSolidWidthFromTheLineStyle) {
  set_colour(light_green);
  circle(320, 240, 50);
  const Pixels solid = pixels_of(light_green);
  EXPECT_EQ(box_of(solid), (Box{270, 190, 370, 290}));
  for (const auto& p : {std::pair{370, 240}, std::pair{270, 240}, std::pair{320, 190}, std::pair{320, 290}})
    EXPECT_EQ(solid.count(p), 1u);

  // Dotted or patterned: still solid.
  for (const uint16_t pattern : {uint16_t{0xFF18}, uint16_t{0x0101}}) {
    clear_device();
    set_line_style(user_line, pattern, norm_width);
    circle(320, 240, 50);
    EXPECT_EQ(pixels_of(light_green), solid);
  }
  clear_device();
  set_line_style(dotted_line, 1, norm_width);
  circle(320, 240, 50);
  EXPECT_EQ(pixels_of(light_green), solid);

  // Thick: a ring from r - 1 to r + 1, also solid.
  clear_device();
  set_line_style(dotted_line, 1, thick_width);
  circle(320, 240, 50);
  const Pixels thick = pixels_of(light_green);
  EXPECT_EQ(box_of(thick), (Box{269, 189, 371, 291}));
  for (const auto& p : solid) EXPECT_EQ(thick.count(p), 1u);
  for (int k = 49; k <= 51; ++k) EXPECT_EQ(thick.count({320 + k, 240}), 1u) << k;
  EXPECT_EQ(thick.count({320 + 48, 240}), 0u);
}

TEST_F(Graphics, ArcAnglesRunCounterClockwiseFromPlusX) {
  struct Case {
    int start, end;
  };
  const Case cases[] = {{0, 90},   {90, 180}, {180, 270}, {270, 360}, {45, 135},
                        {350, 10}, {90, 0},   {-90, 0},   {30, 31},   {0, 360}};
  const int cx = 320, cy = 240, r = 60;
  set_colour(white);
  circle(cx, cy, r);
  const Pixels whole_circle = pixels_of(white);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
    clear_device();
    set_colour(yellow);
    arc(cx, cy, c.start, c.end, r);
    const Pixels p = pixels_of(yellow);
    ASSERT_FALSE(p.empty());
    // On the circle, only within the arc's angles (a pixel's worth of
    // tolerance at the ends), and both ends drawn.
    const double tolerance = 1.0 / r * 180.0 / M_PI;
    const double span = arc_span(c.start, c.end);
    for (const auto& [x, y] : p) {
      EXPECT_EQ(whole_circle.count({x, y}), 1u);
      const double rel = past_start(angle_of(x, y, cx, cy), c.start);
      EXPECT_TRUE(rel <= span + tolerance || rel >= 360.0 - tolerance) << x << ", " << y;
    }
    for (const int end : {c.start, c.end}) {
      const double a = end * M_PI / 180.0;
      const double ex = cx + r * std::cos(a), ey = cy - r * std::sin(a);
      bool near = false;
      for (const auto& [x, y] : p) near = near || std::hypot(x - ex, y - ey) <= 1.0;
      EXPECT_TRUE(near) << "end at " << end;
    }
    // Every pixel of the circle inside the arc's angles is drawn.
    for (const auto& [x, y] : whole_circle) {
      const double rel = past_start(angle_of(x, y, cx, cy), c.start);
      if (rel >= 1.0 && rel <= span - 1.0) {
        EXPECT_EQ(p.count({x, y}), 1u) << x << ", " << y;
      }
    }
  }
  // The upper right quarter: right of and above the centre.
  clear_device();
  arc(cx, cy, 0, 90, r);
  EXPECT_EQ(box_of(pixels_not(black)), (Box{cx, cy - r, cx + r, cy}));
}

TEST_F(Graphics, ViewportOffsetsAndClips) {
  set_colour(white);
  set_fill_style(solid_fill, red);
  set_viewport(100, 50, 199, 149, true);
  line(0, 0, 300, 0);
  line(-50, 10, 50, 10);
  bar(-10, -10, 5, 5);
  put_pixel(99, 99, yellow);
  put_pixel(100, 99, yellow);
  Pixels white_expected = rect_pixels(106, 50, 199, 50);  // the bar covers the start
  for (const auto& p : rect_pixels(100, 60, 150, 60)) white_expected.insert(p);
  EXPECT_EQ(pixels_of(white), white_expected);
  EXPECT_EQ(pixels_of(red), rect_pixels(100, 50, 105, 55));
  EXPECT_EQ(pixels_of(yellow), (Pixels{{199, 149}}));

  // A circle round the viewport's corner shows its lower right quarter only.
  clear_device();
  circle(0, 0, 20);
  EXPECT_EQ(box_of(pixels_not(black)), (Box{100, 50, 120, 70}));

  // Without clipping the offset stays, drawing reaches the screen's edge and
  // never beyond.
  clear_device();
  set_viewport(100, 50, 199, 149, false);
  line(0, 0, 5000, 0);
  line(-5000, 2, 0, 2);
  EXPECT_EQ(pixels_of(white), [] {
    Pixels p = rect_pixels(100, 50, 639, 50);
    for (const auto& q : rect_pixels(0, 52, 100, 52)) p.insert(q);
    return p;
  }());

  // A viewport off the screen is refused: the old one stays.
  set_viewport(100, 50, 199, 149, true);
  set_viewport(600, 400, 700, 470, true);
  set_viewport(-1, 0, 10, 10, true);
  set_viewport(50, 50, 40, 60, true);
  clear_device();
  line(0, 0, 1000, 0);
  EXPECT_EQ(pixels_of(white), rect_pixels(100, 50, 199, 50));
}

TEST_F(Graphics, ClearingFillsWithTheBackgroundColour) {
  set_bk_colour(light_grey);
  clear_device();
  EXPECT_EQ(pixels_of(light_grey).size(), 640u * 480u);

  set_colour(red);
  line(0, 0, 639, 479);
  set_fill_style(solid_fill, yellow);
  bar(0, 0, 200, 100);
  set_viewport(10, 20, 109, 69, true);
  clear_viewport();
  EXPECT_EQ(framebuffer().at(0, 0), yellow);
  EXPECT_EQ(framebuffer().at(150, 50), yellow);
  EXPECT_EQ(framebuffer().at(639, 479), red);
  Pixels outside_the_viewport = pixels_not(light_grey);
  for (const auto& p : rect_pixels(10, 20, 109, 69)) EXPECT_EQ(outside_the_viewport.erase(p), 0u);
  EXPECT_EQ(box_of(pixels_of(yellow)), (Box{0, 0, 200, 100}));
  // The background colour is a palette number: higher bits are dropped.
  set_bk_colour(16 + 7);
  EXPECT_EQ(get_bk_colour(), light_grey);
}

// A screen cleared first and given its background colour afterwards stands
// on that colour at once, as the please-wait screen does; what was drawn on
// it keeps its colours, and the drawing state is untouched.
TEST_F(Graphics, BackgroundColourTakesEffectAtOnce) {
  set_colour(white);
  line(0, 479, 639, 0);
  set_fill_style(solid_fill, red);
  bar(100, 100, 200, 150);
  move_to(17, 23);
  const Pixels white_lines = pixels_of(white), red_bar = pixels_of(red);

  set_bk_colour(light_grey);
  EXPECT_TRUE(pixels_of(black).empty());
  EXPECT_EQ(pixels_of(light_grey).size(), 640u * 480u - white_lines.size() - red_bar.size());
  EXPECT_EQ(pixels_of(white), white_lines);
  EXPECT_EQ(pixels_of(red), red_bar);
  EXPECT_EQ(get_colour(), white);
  EXPECT_EQ(get_x(), 17);
  EXPECT_EQ(get_y(), 23);

  // The same colour again changes nothing; a clear gives the colour whole.
  const std::vector<uint8_t> before = framebuffer().pixels;
  set_bk_colour(light_grey);
  EXPECT_EQ(framebuffer().pixels, before);
  clear_device();
  EXPECT_EQ(pixels_of(light_grey).size(), 640u * 480u);

  // With the graphics closed nothing is recoloured.
  close_graphics();
  set_bk_colour(blue);
  EXPECT_EQ(framebuffer().pixels, std::vector<uint8_t>(640u * 480u, light_grey));
}

TEST(ToPixel, DropsTheFractionAndSaturates) {
  struct Case {
    double value;
    int16_t pixel;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, 0},
      {12.99, 12},
      {-0.5, 0},
      {-0.999, 0},
      {-1.5, -1},
      {639.9999, 639},
      {32767.9, 32767},
      {32767.0, 32767},
      {32768.0, 32767},
      {-32768.9, -32768},
      {-32769.0, -32768},
      {1e300, 32767},
      {-1e300, -32768},
      {inf, 32767},
      {-inf, -32768},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {-std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::denorm_min(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(to_pixel(c.value), c.pixel);
  }
}

// Sets an unusual value of everything the drawing state holds.
void set_unusual_state() {
  set_viewport(200, 100, 500, 400, true);
  set_bk_colour(cyan);
  set_colour(yellow);
  set_fill_style(solid_fill, magenta);
  set_line_style(user_line, 0xF0F0, thick_width);
  move_to(40, 30);
  set_text_style(sans_serif_font, vert_dir, user_char_size);
  set_user_char_size(3, 2, 9, 4);
}

// Draws with whatever state is set, using every part of it.
std::vector<uint8_t> draw_with_state() {
  clear_device();
  line_to(250, 200);
  rectangle(-30, 20, 100, 90);
  bar(150, -20, 200, 60);
  circle(120, 150, 70);
  out_text_xy(10, 100, "State");
  return framebuffer().pixels;
}

TEST_F(Graphics, SavedStateRestoresEverything) {
  set_unusual_state();
  const std::vector<uint8_t> expected = draw_with_state();
  const int height = text_height("H"), width = text_width("State");

  clear_device();
  set_unusual_state();
  {
    SavedGraphicsState saved;
    set_viewport(0, 0, 639, 479, false);
    set_bk_colour(black);
    set_colour(red);
    set_fill_style(0, blue);
    set_line_style(solid_line, 1, norm_width);
    move_to(1, 2);
    set_text_style(small_font, horiz_dir, 4);
    set_user_char_size(1, 1, 1, 1);
    bar(0, 0, 639, 479);
  }
  EXPECT_EQ(get_colour(), yellow);
  EXPECT_EQ(get_bk_colour(), cyan);
  EXPECT_EQ(get_x(), 40);
  EXPECT_EQ(get_y(), 30);
  EXPECT_EQ(text_height("H"), height);
  EXPECT_EQ(text_width("State"), width);
  EXPECT_EQ(draw_with_state(), expected);
}

TEST_F(Graphics, OpenResetsTheStateAndReportsItsResult) {
  set_unusual_state();
  set_colour(red);
  bar(0, 0, 50, 50);
  open_graphics();
  EXPECT_EQ(graph_result(), gr_ok);
  EXPECT_EQ(graph_result(), gr_ok);
  EXPECT_TRUE(graphics_open());
  EXPECT_EQ(get_max_x(), 639);
  EXPECT_EQ(get_max_y(), 479);
  EXPECT_EQ(pixels_of(black).size(), 640u * 480u);
  EXPECT_EQ(get_colour(), white);
  EXPECT_EQ(get_bk_colour(), black);
  EXPECT_EQ(get_x(), 0);
  EXPECT_EQ(get_y(), 0);
  // Whole screen, solid thin lines, solid white fill.
  line(0, 479, 639, 479);
  bar(0, 0, 1, 1);
  EXPECT_EQ(pixels_of(white).size(), 640u + 4u);

  // The messages: one for each code, and any other code still gets a text.
  const int16_t codes[] = {gr_ok, gr_no_init, gr_not_detected, gr_file_not_found,
                           gr_invalid_driver, gr_no_load_mem, gr_font_not_found};
  std::vector<std::string> messages;
  for (const int16_t code : codes) {
    const std::string m = graph_error_message(code);
    EXPECT_FALSE(m.empty()) << code;
    EXPECT_EQ(std::count(messages.begin(), messages.end(), m), 0) << m;
    messages.push_back(m);
  }
  EXPECT_EQ(graph_error_message(gr_ok), "No error");
  EXPECT_NE(graph_error_message(-77).find("-77"), std::string::npos);
}

TEST_F(Graphics, FailedRegistrationAndMissingDisplayMakeOpenFail) {
  for (const BuiltIn b : {BuiltIn::egavga_driver, BuiltIn::cga_driver, BuiltIn::small_stroked_font,
                          BuiltIn::sans_serif_stroked_font}) {
    EXPECT_GE(register_built_in(b), 0);
    fail_registration_for_test(b, true);
    EXPECT_LT(register_built_in(b), 0);
    fail_registration_for_test(b, false);
    EXPECT_GE(register_built_in(b), 0);
  }
  // Without its driver the screen cannot be driven.
  close_graphics();
  fail_registration_for_test(BuiltIn::egavga_driver, true);
  open_graphics();
  const int16_t failed = graph_result();
  EXPECT_LT(failed, 0);
  EXPECT_NE(graph_error_message(failed), graph_error_message(gr_ok));
  EXPECT_EQ(graph_result(), gr_ok);  // reading it resets it
  EXPECT_FALSE(graphics_open());
  fail_registration_for_test(BuiltIn::egavga_driver, false);

  // No display to open: not detected, nothing is drawn.
  install_backend(make_terminal_key_backend());
  open_graphics();
  EXPECT_EQ(graph_result(), gr_not_detected);
  EXPECT_FALSE(graphics_open());
  std::vector<uint8_t> before = framebuffer().pixels;
  set_colour(red);
  line(0, 0, 100, 100);
  circle(50, 50, 10);
  bar(0, 0, 10, 10);
  out_text_xy(0, 0, "nothing");
  EXPECT_EQ(framebuffer().pixels, before);
}

TEST_F(Graphics, ThickWidthAndPatternPitchScaleAlongTheTighterDirection) {
  struct Case {
    int width, height;
    int thick_rows;
    int bit_pixels;
  };
  // The smaller of width / 640 and height / 480 sets the scale: a tall or
  // wide screen draws as the 4:3 screen that fits inside it.
  for (const Case c : {Case{640, 480, 3, 1}, Case{1280, 960, 6, 2}, Case{1920, 1440, 9, 3}, Case{320, 240, 2, 1},
                       Case{480, 960, 2, 1}, Case{1000, 480, 3, 1}, Case{2560, 960, 6, 2}, Case{960, 1920, 5, 2}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    open_screen(c.width, c.height);
    EXPECT_EQ(get_max_x(), c.width - 1);
    EXPECT_EQ(get_max_y(), c.height - 1);
    set_line_style(solid_line, 1, thick_width);
    line(10, 100, 10, 100);
    EXPECT_EQ(pixels_not(black).size(), static_cast<size_t>(c.thick_rows));
    clear_device();
    set_line_style(dotted_line, 1, norm_width);
    line(0, 10, 63, 10);
    Pixels dots;
    for (int t = 0; t <= 63; ++t)
      if ((t / c.bit_pixels) % 4 < 2) dots.insert({t, 10});
    EXPECT_EQ(pixels_not(black), dots);
    close_graphics();
  }
}

TEST_F(Graphics, HugeCoordinatesAreSafe) {
  // Every int, with a viewport offset on top, stays in bounds.
  set_viewport(300, 200, 639, 479, true);
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  set_line_style(solid_line, 1, thick_width);
  line(small, small, big, big);
  line(big, small, small, big);
  rectangle(small, small, big, big);
  bar(small, small, big, big);
  circle(big, big, big);
  circle(0, 0, big);
  arc(small, 0, 0, 360, big);
  move_to(small, big);
  line_to(big, small);
  const Point far[] = {{small, small}, {big, small}, {big, big}, {small, big}};
  fill_poly(far);
  out_text_xy(big, big, "far");
  out_text_xy(small, small, "far");
  // The bar covered the viewport and nothing outside it.
  EXPECT_EQ(pixels_not(black), rect_pixels(300, 200, 639, 479));
}

}  // namespace
}  // namespace platform_test
