// Panel drawing checked pixel by pixel against positions worked out by hand
// for a 640 x 480 screen (screen_max_x() 639, screen_max_y() 479).
#include <cmath>
#include <limits>

#include "panels/panel.h"
#include "panels_fixture.h"

namespace panels_test {
namespace {

using PanelDrawing = PanelsTest;

// The panel of the worked example: columns 95..543, rows 23..191.
Panel example_panel() {
  Panel p;
  draw_panel(p, 0.15, 0.6, 0.7, 0.35, white, blue);
  return p;
}

TEST_F(PanelDrawing, DrawPanelStoresItsGeometryAndFillsTheExampleRectangle) {
  Panel p;
  draw_panel(p, 0.15, 0.6, 0.7, 0.35, white, blue);

  EXPECT_EQ(p.x, 0.15);
  EXPECT_EQ(p.y, 0.6);
  EXPECT_EQ(p.width, 0.7);
  EXPECT_EQ(p.height, 0.35);
  EXPECT_EQ(p.outline_colour, white);
  EXPECT_EQ(p.fill_colour, blue);

  EXPECT_EQ(count_of(black) + count_of(white) + count_of(blue), 640 * 480);
  EXPECT_EQ(box_of(white), (Box{95, 23, 543, 191}));
  EXPECT_TRUE(all_of(95, 23, 543, 23, white));    // top edge
  EXPECT_TRUE(all_of(95, 191, 543, 191, white));  // bottom edge
  EXPECT_TRUE(all_of(95, 23, 95, 191, white));    // left edge
  EXPECT_TRUE(all_of(543, 23, 543, 191, white));  // right edge
  EXPECT_TRUE(all_of(96, 24, 542, 190, blue));
  EXPECT_EQ(count_of(blue), (542 - 96 + 1) * (190 - 24 + 1));
  // Text written straight after comes out in the outline colour.
  EXPECT_EQ(get_colour(), white);
}

TEST_F(PanelDrawing, RedrawingAPanelUsesItsNewGeometry) {
  Panel p = example_panel();
  clear_device();
  draw_panel(p, 0.0, 0.0, 0.5, 0.5, yellow, red);
  EXPECT_EQ(box_of(yellow), (Box{0, 239, 319, 479}));
  EXPECT_EQ(panel_column(p, 1), 319);
}

TEST_F(PanelDrawing, PanelPointsMapToCornersAndCentre) {
  const Panel p = example_panel();
  struct Case {
    double u, v;
    int column, row;
  };
  for (const Case& c : {Case{0, 0, 95, 191}, Case{1, 1, 543, 23}, Case{0.5, 0.5, 319, 107},
                        Case{0, 1, 95, 23}, Case{1, 0, 543, 191}}) {
    SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
    EXPECT_EQ(panel_column(p, c.u), c.column);
    EXPECT_EQ(panel_row(p, c.v), c.row);
  }
}

TEST_F(PanelDrawing, ScreenPointsDropTheFractionOfAPixel) {
  EXPECT_EQ(screen_column(0.5), 319);  // 319.5, not 320
  EXPECT_EQ(screen_column(0), 0);
  EXPECT_EQ(screen_column(1), 639);
  EXPECT_EQ(screen_row(0), 479);  // y upwards: the bottom row
  EXPECT_EQ(screen_row(1), 0);
  EXPECT_EQ(screen_row(0.5), 239);  // 239.5
  // Points off the screen are allowed; negative ones truncate toward zero.
  EXPECT_EQ(screen_column(-0.001), 0);  // -0.639
  EXPECT_EQ(screen_column(-0.01), -6);  // -6.39
}

TEST_F(PanelDrawing, WildValuesSaturateInsteadOfOverflowing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(screen_column(nan), 0);
  EXPECT_EQ(screen_column(1e9), 32767);
  EXPECT_EQ(screen_row(1e9), -32768);
  EXPECT_EQ(screen_column(-inf), -32768);
  Panel p = example_panel();
  EXPECT_EQ(panel_column(p, inf), 32767);
  EXPECT_EQ(panel_row(p, nan), 0);

  // Drawing with such values reaches the device as saturated pixels (the
  // sanitizer build checks that no cast overflows on the way).
  set_colour(yellow);
  panel_move_to(p, nan, inf);
  panel_line_to(p, -inf, 1e300);
  panel_circle(p, 0.5, 0.5, nan);
  panel_arc(p, 0.5, 0.5, nan, inf, 1e300);
  panel_bar(p, nan, 0, inf, -inf, red);
  screen_move_to(inf, nan);
  screen_line_to(-1e300, 1e300);
  EXPECT_EQ(get_x(), -32768);
  EXPECT_EQ(get_y(), -32768);
}

TEST_F(PanelDrawing, LinesRunBetweenTransformedPoints) {
  const Panel p = example_panel();
  set_colour(yellow);
  panel_move_to(p, 0, 0.5);
  panel_line_to(p, 1, 0.5);
  EXPECT_EQ(box_of(yellow), (Box{95, 107, 543, 107}));
  EXPECT_EQ(count_of(yellow), 543 - 95 + 1);
  EXPECT_EQ(get_x(), 543);  // the end becomes the current position
  EXPECT_EQ(get_y(), 107);

  set_colour(red);
  screen_move_to(0.5, 0);
  screen_line_to(0.5, 1);
  EXPECT_EQ(box_of(red), (Box{319, 0, 319, 479}));
  EXPECT_EQ(count_of(red), 480);
  EXPECT_EQ(get_y(), 0);
}

TEST_F(PanelDrawing, OutlineSitsOneHundredthOfTheScreenInside) {
  const Panel p = example_panel();
  outline_panel(p, yellow);
  // (639 * 0.16, 479 * 0.39) to (639 * 0.84, 479 * 0.06)
  EXPECT_EQ(box_of(yellow), (Box{102, 28, 536, 186}));
  EXPECT_TRUE(all_of(102, 28, 536, 28, yellow));
  EXPECT_TRUE(all_of(102, 186, 536, 186, yellow));
  EXPECT_TRUE(all_of(102, 28, 102, 186, yellow));
  EXPECT_TRUE(all_of(536, 28, 536, 186, yellow));
  EXPECT_EQ(count_of(yellow), 2 * (536 - 102 + 1) + 2 * (186 - 28 + 1) - 4);
  EXPECT_EQ(get_colour(), yellow);
  EXPECT_TRUE(all_of(95, 23, 95, 191, white));  // the panel's own border stays
}

TEST_F(PanelDrawing, OutlineOfANarrowPanelIsDrawnWithCrossedEdges) {
  // Width 0.01: the left edge lands at 639 * 0.51 = 325, the right one at
  // 639 * 0.50 = 319, left of it.
  Panel p;
  draw_panel(p, 0.5, 0.5, 0.01, 0.2, blue, blue);
  outline_panel(p, yellow);
  EXPECT_EQ(box_of(yellow), (Box{319, 148, 325, 234}));
  EXPECT_TRUE(all_of(319, 148, 319, 234, yellow));
  EXPECT_TRUE(all_of(325, 148, 325, 234, yellow));
  EXPECT_TRUE(all_of(319, 148, 325, 148, yellow));
  EXPECT_TRUE(all_of(319, 234, 325, 234, yellow));
}

TEST_F(PanelDrawing, BarFillsWithoutBorderAndKeepsTheDrawingColour) {
  const Panel p = example_panel();
  set_colour(yellow);
  panel_bar(p, 0.25, 0.25, 0.5, 0.5, red);
  // Left X(0.25), top Y(0.75), right X(0.75), bottom Y(0.25).
  EXPECT_EQ(box_of(red), (Box{207, 65, 431, 149}));
  EXPECT_TRUE(all_of(207, 65, 431, 149, red));
  EXPECT_EQ(count_of(red), (431 - 207 + 1) * (149 - 65 + 1));
  EXPECT_EQ(count_of(yellow), 0);
  EXPECT_EQ(get_colour(), yellow);
}

TEST_F(PanelDrawing, CircleRadiusFollowsThePanelWidthOnly) {
  // Same centre (319, 239) in both panels; radius 639 * 0.25 = 159 in both.
  Panel half;
  draw_panel(half, 0.25, 0.3, 0.5, 0.4, black, black);
  set_colour(yellow);
  panel_circle(half, 0.5, 0.5, 0.5);
  EXPECT_EQ(box_of(yellow), (Box{319 - 159, 239 - 159, 319 + 159, 239 + 159}));
  const std::vector<uint8_t> in_half = snapshot();

  clear_device();
  Panel whole;
  draw_panel(whole, 0, 0, 1, 1, black, black);
  set_colour(yellow);
  panel_circle(whole, 0.5, 0.5, 0.25);
  EXPECT_EQ(snapshot(), in_half);
}

TEST_F(PanelDrawing, ArcAnglesAreWholeDegreesCounterClockwiseFromTheRight) {
  Panel whole;
  draw_panel(whole, 0, 0, 1, 1, black, black);
  set_colour(yellow);
  panel_arc(whole, 0.5, 0.5, 0, 90, 0.25);
  // The quarter from +x up to the top: right of and above the centre.
  EXPECT_EQ(box_of(yellow), (Box{319, 239 - 159, 319 + 159, 239}));
  const std::vector<uint8_t> quarter = snapshot();

  clear_device();
  set_colour(yellow);
  panel_arc(whole, 0.5, 0.5, 0.9, 90.7, 0.25);  // truncated to 0 and 90
  EXPECT_EQ(snapshot(), quarter);
}

}  // namespace
}  // namespace panels_test
