// The linkage diagram at 640 x 480: its panel, fixed points, line styles,
// texts and the state it leaves behind.
#include "display/linkage_diagram.h"
#include "display/display_text.h"
#include "display/summary_screen.h"
#include "display_fixture.h"
#include "panels/panel_text.h"

namespace {

using namespace display_test;

// Fixture that restates the panel of the linkage diagram and turns positions in it into pixels,
// because draw_linkage_diagram is handed no panel. The helpers depend on the screen size, so call
// them after start_screen.
class LinkageDiagram : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Fractions of the screen. Every expected pixel below is derived from them, so they have to
    // change together with the panel the diagram is drawn in.
    diagram.x = 0.15;
    diagram.y = 0.01;
    diagram.width = 0.7;
    diagram.height = 0.7;
  }
  // A point in diagram units on the screen.
  int col(double x) const { return panel_column(diagram, 0.1 + x / 150); }
  // The origin, where the axle is expected, lies a tenth of the way across the panel and halfway
  // up; 150 units span it either way. Thus y = 50 stands at 0.5 + 50 / 150 = 0.833 of the height,
  // counted from the bottom.
  int row(double y) const { return panel_row(diagram, 0.5 + y / 150); }
  // A fraction of the panel's width in pixels, used both across and down, since a circle has one
  // pixel radius in both directions.
  int radius(double r) const { return to_pixel(screen_max_x() * (diagram.width * r)); }
  Panel diagram;
};

TEST_F(LinkageDiagram, StartsFromAFreshScreenAndPutsBackTheLineStyleItFound) {
  struct Case {
    const char* name;
    LineSettings found;
    int on_row;  // of the 100 pixels of a test line drawn afterwards
    bool thick;
  };
  // With 0xF0F0, 100 pixels hold six whole 16-bit patterns of 8 set pixels, 48 in all, and the
  // four left over fall on a run of set bits: 52.
  const Case cases[] = {
      {"solid, normal width (every pass starts so)", {solid_line, 0xFFFF, norm_width}, 100, false},
      {"dotted", {dotted_line, 0xFFFF, norm_width}, 50, false},
      {"a user pattern, thick", {user_line, 0xF0F0, thick_width}, 52, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_screen("");
    const int start_up_height = text_height("H");
    set_large_text();
    // Without a real change of size, the later height check would pass even if the diagram left
    // the text size alone.
    ASSERT_NE(text_height("H"), start_up_height);
    // A mark left of the panel, which the diagram doesn't paint over, so only clearing the screen
    // can turn it black. Both corners are included, hence 21 x 21 pixels.
    set_fill_style(solid_fill, magenta);
    bar(0, 0, 20, 20);
    set_line_style(c.found.style, c.found.pattern, c.found.thickness);
    draw_linkage_diagram();
    EXPECT_EQ(count_colour(framebuffer(), {0, 0, 20, 20}, black), 21 * 21);
    EXPECT_EQ(get_colour(), green);
    EXPECT_EQ(text_height("H"), start_up_height);
    const LineSettings left = get_line_settings();
    EXPECT_EQ(left.style, c.found.style);
    EXPECT_EQ(left.thickness, c.found.thickness);
    // Drawn after the colour check because it sets the colour itself. It also covers the pattern,
    // which the settings are not compared for.
    const LineSample line = sample_line(magenta);
    EXPECT_EQ(line.on_row, c.on_row);
    EXPECT_EQ(line.beside > 0, c.thick);
  }
}

TEST_F(LinkageDiagram, TheSummaryLooksTheSameWhetherOrNotTheDimensionsWereEdited) {
  EngineRecord engine = plain_engine(-1);
  fill_idealised_motion(pass.solution.motion, engine.gear, 2.5, 30);
  pass.dimensions = dimensions_of(engine.gear);
  start_screen("x");
  show_summary(view(engine), 1);
  const Framebuffer without_edit = shot(1);

  // Both runs write to the same folder, so the first snapshot is already in memory before this one
  // starts.
  start_screen("x");
  draw_linkage_diagram();
  // Wipes the diagram's pixels, so a difference can come only from drawing state it left behind.
  clear_device();
  show_summary(view(engine), 1);
  const Framebuffer after_edit = shot(1);
  ASSERT_EQ(after_edit.pixels.size(), without_edit.pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < without_edit.pixels.size(); ++i) differing += after_edit.pixels[i] != without_edit.pixels[i];
  EXPECT_EQ(differing, 0u) << "the valve diagram and the panel outlines are drawn thick after the diagram";
}

TEST_F(LinkageDiagram, TheFixedPointsOfTheGear) {
  start_screen("");
  draw_linkage_diagram();
  const Framebuffer& f = framebuffer();
  const PixelRect panel = panel_rect(diagram);
  EXPECT_EQ(f.at(panel.left, (panel.top + panel.bottom) / 2), light_grey);
  EXPECT_EQ(f.at(panel.right, (panel.top + panel.bottom) / 2), light_grey);
  EXPECT_EQ(f.at(panel.right - 3, panel.top + 3), white);

  // Pivots drawn as blue circles: the crank axle and the weighshaft.
  const int r8 = radius(0.008);
  // Pixel rows grow downward: adding the radius gives the lowest point of the circle, subtracting
  // it the highest.
  EXPECT_EQ(f.at(col(0), row(0) + r8), blue);
  EXPECT_EQ(f.at(col(115), row(50) - r8), blue);
  EXPECT_EQ(f.at(col(115) + r8, row(50)), blue);

  // The crank and connecting rod in red, ending at the crank pin and the
  // crosshead on the line of stroke.
  EXPECT_EQ(f.at(col(-10), row(17.3)), red);
  // The crank pin is about 20 units from the axle and 130 from here (128.8 across, 17.3 down), so
  // neither point can move alone.
  EXPECT_EQ(f.at(col(118.8), row(0)), red);

  // The dashed line of stroke (pattern 0xFF18) at the right of the panel:
  // dashes and gaps.
  const PixelRect stroke_end{panel_column(diagram, 0.95), row(0), panel_column(diagram, 0.99), row(0)};
  // The strip is about 18 pixels, more than one 16-bit pattern with its 10 set and 6 clear bits,
  // so both limits hold wherever the pattern starts.
  EXPECT_GT(count_colour(f, stroke_end, light_grey), 5);
  EXPECT_GT(count_colour(f, stroke_end, white), 2);
}

TEST_F(LinkageDiagram, TheDottedRockerLineContinuesFromTheEndOfTheLastDashedLine) {
  start_screen("");
  draw_linkage_diagram();
  const Framebuffer& f = framebuffer();
  // Along (0.865, 0.63) -> (0.79, 0.25): blue dots near every point, none
  // of it solid.
  int along = 0, blue_pixels = 0;
  for (double t = 0.1; t <= 0.9; t += 0.1) {
    const double u = 0.865 + t * (0.79 - 0.865);
    const double v = 0.63 + t * (0.25 - 0.63);
    const int x = panel_column(diagram, u);
    const int y = panel_row(diagram, v);
    // The 5 x 5 box bridges the gaps between dots and absorbs rounding.
    EXPECT_GT(count_colour(f, {x - 2, y - 2, x + 2, y + 2}, blue), 0) << "no dot near t = " << t;
  }
  const int x0 = panel_column(diagram, 0.865), y0 = panel_row(diagram, 0.63);
  const int x1 = panel_column(diagram, 0.79), y1 = panel_row(diagram, 0.25);
  // The line is steeper than 45 degrees, so a solid one would colour every row. Five rows are left
  // out at each end, clear of whatever meets it there.
  for (int y = y0 + 5; y <= y1 - 5; ++y) {
    const int x = x0 + (x1 - x0) * (y - y0) / (y1 - y0);
    ++along;
    if (count_colour(f, {x - 1, y, x + 1, y}, blue) > 0) ++blue_pixels;
  }
  // A single row without blue is enough to pass; the loop over t guards against a line that is
  // missing altogether.
  EXPECT_LT(blue_pixels, along) << "the rocker line should be dotted";
}

TEST_F(LinkageDiagram, EveryTextLiesInsideThePanel) {
  start_screen("");
  draw_linkage_diagram();
  struct Text {
    const char* text;
    double u, v;
    int colour;
  };
  const Text texts[] = {
      {"IF ROCKER IS FITTED", 0.75, 0.05, red},
      {"valve spindle", 0.2, 0.35, green},
      {"gear CL", 0.05, 0.15, green},
      {"valve spindle", 0.53, 0.15, green},
      {"gear CL", 0.4, 0.2, green},
      {"For this type: enter -1", 0.03, 0.05, green},
      {"For this type: enter +1", 0.38, 0.05, green},
      {"6", 0.5, 0.94, green},
      {"7", 0.95, 0.7, green},
      {"0", 0.3, 0.62, green},
      {"1", 0.05, 0.58, green},
      {"11", 0.71, 0.57, green},
      {"12", 0.85, 0.67, green},
      {"5", 0.75, 0.35, green},
      {"2", 0.5, 0.4, green},
      {"3", 0.1, 0.49, green},
      {"4", 0.15, 0.57, green},
      {"8", 0.79, 0.86, green},
      {"9", 0.75, 0.7, green},
      {"10", 0.75, 0.47, green},
      {"x", 0.16, 0.3, green},
      {"y", 0.16, 0.17, green},
      {"x", 0.52, 0.2, green},
      {"y", 0.47, 0.24, green},
      {"Rocker ratio = x/y ", 0.24, 0.27, green},
      {"Dimensions 5, 11 and 12 are shown as positive values", 0.1, 0.98, green},
  };
  const Framebuffer& f = framebuffer();
  const PixelRect panel = panel_rect(diagram);
  for (const Text& t : texts) {
    const int left = panel_column(diagram, t.u);
    const int top = panel_row(diagram, t.v);
    // Measured in the text size in force after drawing. The position is the top-left corner, so a
    // text at v = 0.05 has only some 16 pixels down to the panel's edge.
    const PixelRect box{left, top, left + text_width(t.text) - 1, top + text_height(t.text) - 1};
    EXPECT_TRUE(panel.contains(box.left, box.top) && panel.contains(box.right, box.bottom))
        << '"' << t.text << "\" reaches outside the panel";
    // Shows that ink of this colour is in the box, not which letters it forms.
    EXPECT_GT(count_colour(f, box, t.colour), 0) << '"' << t.text << "\" not drawn";
  }
}

}  // namespace
