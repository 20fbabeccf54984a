// Stroke-font text: its calibration at 640 x 480 against the program's
// densest lines, where and in what colour it is drawn, text reading
// upwards, the sizes, and scaling with the screen's size.
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "support/screen_fixture.h"

namespace platform_test {
namespace {

void normal_text() {
  set_text_style(small_font, horiz_dir, user_char_size);
  set_user_char_size(1, 1, 3, 2);
}

using Text = ScreenTest;

TEST_F(Text, NormalCapitalStandsSevenToTenPixelsFromItsTopLeftCorner) {
  normal_text();
  const int h = text_height("H");
  EXPECT_GE(h, 7);
  EXPECT_LE(h, 10);
  set_colour(white);
  out_text_xy(100, 200, "H");
  // The capital's top row is the anchor's row; its foot lies text_height
  // below; it starts at the anchor's column.
  const Box b = box_of(pixels_not(black));
  EXPECT_EQ(b.top, 200);
  EXPECT_EQ(b.bottom, 200 + h);
  EXPECT_GE(b.left, 100);
  EXPECT_LE(b.left, 101);
  EXPECT_LE(b.right, 100 + text_width("H"));
}

TEST_F(Text, DensestSummaryLinesFitTheirPanels) {
  normal_text();
  struct Case {
    std::string text;
    size_t min_length;
    int limit;  // pixels the panel leaves for the line
  };
  char line[128];
  std::vector<Case> cases;
  // The engine data: label and value, at least 50 characters, in a
  // 313-pixel panel.
  for (const char* label : {" Ratio of rocker arms (see linkage diagram) ", " Angle of advance (deg)",
                            " Distance between ecc.rod pins on exp.link  ", " Rocker?, see linkage diagram; else enter 0"}) {
    for (const double value : {12.345, -0.125, 150.5}) {
      std::snprintf(line, sizeof line, "%-43s %-5.3f", label, value);
      cases.push_back({line, 50, 296});
    }
  }
  // The valve events: 42 characters in a 256-pixel panel.
  std::snprintf(line, sizeof line, "Admission   %6.2f %% (before dead centre)", -100.0);
  cases.push_back({line, 42, 240});
  cases.push_back({"Compression 100.00 % Maximum valve opening", 42, 240});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_GE(c.text.size(), c.min_length);
    EXPECT_LE(text_width(c.text.c_str()), c.limit);
    clear_device();
    out_text_xy(0, 100, c.text.c_str());
    EXPECT_LT(box_of(pixels_not(black)).right, c.limit);
  }
}

TEST_F(Text, DrawnOnlyInTheDrawingColourInsideItsBox) {
  struct Style {
    const char* name;
    int16_t font, size, mult_x, div_x, mult_y, div_y;
  };
  const Style styles[] = {
      {"normal", small_font, user_char_size, 1, 1, 3, 2},
      {"large", small_font, user_char_size, 3, 2, 9, 4},
      {"sans-serif 4", sans_serif_font, 4, 1, 1, 1, 1},
      {"sans-serif 3", sans_serif_font, 3, 1, 1, 1, 1},
  };
  // Texts without descenders, and texts with them.
  const char* level[] = {"ENGINE: TICH 3.5\" GAUGE", "LINKWRIGHT", "0123456789.-+", "MW", "Exhaust lead",
                         "Admission   12.34 %"};
  const char* descending[] = {"Admission   12.34 % (before dead centre)", "Any modifications (Y/N)", "gjpqy", "3 1/2"};
  set_bk_colour(blue);
  set_colour(yellow);
  for (const Style& s : styles) {
    set_text_style(s.font, horiz_dir, s.size);
    set_user_char_size(s.mult_x, s.div_x, s.mult_y, s.div_y);
    const int h = text_height("H");
    for (const bool descends : {false, true}) {
      for (const char* t : descends ? std::span<const char* const>(descending) : std::span<const char* const>(level)) {
        SCOPED_TRACE(testing::Message() << s.name << ": " << t);
        clear_device();
        out_text_xy(20, 150, t);
        const Pixels drawn = pixels_not(blue);
        EXPECT_GT(drawn.size(), std::strlen(t));
        EXPECT_EQ(pixels_of(yellow), drawn);
        const Box b = box_of(drawn);
        EXPECT_GE(b.left, 20);
        EXPECT_LE(b.right, 20 + text_width(t));
        EXPECT_GE(b.top, 150 - h / 4);  // quotes, brackets and dots reach a little above the capitals
        if (descends) {
          EXPECT_GT(b.bottom, 150 + h);
          EXPECT_LE(b.bottom, 150 + h * 3 / 2);
        } else {
          EXPECT_LE(b.bottom, 150 + h);
        }
      }
    }
  }
  // Characters without a glyph draw nothing and take no room.
  normal_text();
  EXPECT_EQ(text_width("A\nB\xE9"), text_width("AB"));
  clear_device();
  out_text_xy(20, 150, "\n\t\xE9\x01");
  EXPECT_TRUE(pixels_not(blue).empty());
}

TEST_F(Text, ClippedToTheViewport) {
  normal_text();
  set_colour(white);
  set_viewport(100, 100, 160, 150, true);
  out_text_xy(-20, -3, "Lifting arm radius");
  out_text_xy(30, 45, "Port width");
  const Pixels drawn = pixels_not(black);
  EXPECT_FALSE(drawn.empty());
  for (const auto& [x, y] : drawn) {
    EXPECT_TRUE(x >= 100 && x <= 160 && y >= 100 && y <= 150) << x << ", " << y;
  }
}

// Text reading upwards is horizontal text turned a quarter turn
// counter-clockwise in its box: it occupies (x, y) to (x + text_height,
// y + text_width), the first character at the bottom.
TEST_F(Text, VerticalTextIsTheHorizontalTurnedAQuarter) {
  set_colour(white);
  for (const int16_t size : {user_char_size, int16_t{4}}) {
    for (const char* t : {"Valve travel", "Piston", "1"}) {
      SCOPED_TRACE(testing::Message() << size << ": " << t);
      set_text_style(small_font, horiz_dir, size);
      set_user_char_size(1, 1, 3, 2);
      clear_device();
      out_text_xy(200, 100, t);
      const Pixels across = pixels_not(black);
      const int width = text_width(t), height = text_height("H");

      set_text_style(small_font, vert_dir, size);
      EXPECT_EQ(text_width(t), width);
      EXPECT_EQ(text_height("H"), height);
      clear_device();
      out_text_xy(300, 50, t);
      const Pixels up = pixels_not(black);
      Pixels turned;
      for (const auto& [x, y] : across) turned.insert({300 + (y - 100), 50 + width - (x - 200)});
      EXPECT_EQ(up, turned);
      const Box b = box_of(up);
      EXPECT_GE(b.left, 300 - height / 4);  // as dots reach above the capitals
      EXPECT_LE(b.right, 300 + height);
      EXPECT_GE(b.top, 50);
      EXPECT_LE(b.bottom, 50 + width);
    }
  }
}

TEST_F(Text, SizesFollowTheUserFactorsAndTheFixedSizes) {
  normal_text();
  const int h = text_height("H"), w = text_width("Engine data");
  set_user_char_size(3, 2, 9, 4);  // half as large again both ways
  EXPECT_NEAR(text_height("H"), 1.5 * h, 1.0);
  EXPECT_NEAR(text_width("Engine data"), 1.5 * w, 2.0);
  set_user_char_size(1, 1, 3, 1);  // only taller
  EXPECT_NEAR(text_height("H"), 2.0 * h, 1.0);
  EXPECT_EQ(text_width("Engine data"), w);
  // A zero divisor keeps 1/1 rather than dividing by zero.
  set_user_char_size(1, 0, 3, 0);
  EXPECT_NEAR(text_height("H"), h / 1.5, 1.0);
  EXPECT_EQ(text_width("Engine data"), w);

  for (const int16_t font : {small_font, sans_serif_font}) {
    SCOPED_TRACE(font);
    int last = 0;
    for (int16_t size = 1; size <= 10; ++size) {
      set_text_style(font, horiz_dir, size);
      const int now = text_height("H");
      EXPECT_GT(now, last) << size;
      last = now;
    }
    set_text_style(font, horiz_dir, 4);
    const int four = text_height("H");
    set_text_style(font, horiz_dir, 8);
    EXPECT_NEAR(text_height("H"), 2 * four, 1);
  }
}

TEST_F(Text, ScalesAlongTheTighterDirectionOfTheScreen) {
  normal_text();
  const std::string line = " Ratio of rocker arms (see linkage diagram)  12.345";
  const int h = text_height("H"), w = text_width(line.c_str());
  set_colour(white);
  out_text_xy(10, 10, line.c_str());
  const Pixels at_640 = pixels_not(black);
  const Box small_box = box_of(at_640);

  struct Case {
    int width, height;
    double factor;  // the smaller of width / 640 and height / 480
  };
  for (const Case c :
       {Case{1280, 960, 2}, Case{480, 960, 0.75}, Case{1000, 480, 1}, Case{2000, 720, 1.5}, Case{800, 800, 1.25}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    open_screen(c.width, c.height);
    normal_text();
    EXPECT_NEAR(text_height("H"), c.factor * h, 1);
    EXPECT_NEAR(text_width(line.c_str()), c.factor * w, 2);
    set_colour(white);
    out_text_xy(10, 10, line.c_str());
    const Pixels drawn = pixels_not(black);
    const Box box = box_of(drawn);
    EXPECT_NEAR(box.right - box.left, c.factor * (small_box.right - small_box.left), 3);
    EXPECT_NEAR(box.bottom - box.top, c.factor * (small_box.bottom - small_box.top), 2);
    // At the scale of 640 x 480 the text is the very same pixels.
    if (c.factor == 1) {
      EXPECT_EQ(drawn, at_640);
    }
  }
}

// The ink a text records is the box of every pixel it drew, and only of
// those on the screen: thin and thick strokes, reading upwards, cut by the
// viewport or by the screen's edge, or wholly off the screen (no ink).
TEST_F(Text, TheRecordedInkIsTheBoxOfThePixelsTheTextDrew) {
  struct Case {
    const char* what;
    int width, height;
    int16_t direction;
    int left, top, right, bottom;  // the viewport
    bool clip;
    int x, y;
  };
  const Case cases[] = {
      {"thin", 640, 480, horiz_dir, 0, 0, 639, 479, true, 30, 40},
      {"thick", 1920, 1440, horiz_dir, 0, 0, 1919, 1439, true, 30, 40},
      {"upwards", 640, 480, vert_dir, 0, 0, 639, 479, true, 300, 100},
      {"cut by the viewport", 640, 480, horiz_dir, 100, 100, 180, 140, true, -20, 5},
      {"cut by the screen's edge", 640, 480, horiz_dir, 0, 0, 639, 479, false, 560, 470},
      {"off the screen", 640, 480, horiz_dir, 0, 0, 639, 479, false, 700, 10},
  };
  const char* text = "Lifting arm 12.5";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open_screen(c.width, c.height);
    normal_text();
    set_text_style(small_font, c.direction, user_char_size);
    set_colour(white);
    set_viewport(c.left, c.top, c.right, c.bottom, c.clip);
    record_text_ink(true);
    out_text_xy(c.x, c.y, text);
    const std::vector<TextInk> ink = recorded_text_ink();
    record_text_ink(false);
    ASSERT_EQ(ink.size(), 1u);
    EXPECT_EQ(ink[0].text, text);
    EXPECT_EQ(ink[0].x, c.left + c.x);
    EXPECT_EQ(ink[0].y, c.top + c.y);
    const Box drawn = box_of(pixels_not(black));
    EXPECT_EQ((Box{ink[0].left, ink[0].top, ink[0].right, ink[0].bottom}), drawn);
    EXPECT_EQ(ink[0].empty(), drawn.right < drawn.left);
  }
  // Off, nothing is recorded.
  out_text_xy(10, 10, text);
  EXPECT_TRUE(recorded_text_ink().empty());
}

}  // namespace
}  // namespace platform_test
