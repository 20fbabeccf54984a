// The mouse operations on the scripted mouse of the headless backend.
#include "panels/mouse_ops.h"
#include "panels/panel.h"
#include "panels_fixture.h"

namespace panels_test {
namespace {

using MouseOps = PanelsTest;

Panel example_panel() {
  Panel p;
  draw_panel(p, 0.15, 0.6, 0.7, 0.35, white, blue);  // columns 95..543, rows 23..191
  return p;
}

TEST_F(MouseOps, ShowHideReadAndPlace) {
  mouse_show();
  EXPECT_TRUE(headless->mouse_visible());
  mouse_hide();
  EXPECT_FALSE(headless->mouse_visible());

  headless->set_mouse(12, 34, 2);
  int16_t column = 0, row = 0;
  EXPECT_EQ(mouse_read(column, row), 2);
  EXPECT_EQ(column, 12);
  EXPECT_EQ(row, 34);

  mouse_set_position(200, 100);
  EXPECT_EQ(mouse_read(column, row), 2);
  EXPECT_EQ(column, 200);
  EXPECT_EQ(row, 100);
}

// A pointer outside the box reads as the nearest point of it, in each
// direction on its own.
TEST_F(MouseOps, LimitBoxConfinesBothDirections) {
  mouse_limit_box(10, 20, 30, 40);
  struct Case {
    int16_t x, y, column, row;
  };
  for (const Case& c : {Case{0, 0, 10, 20}, Case{100, 100, 30, 40}, Case{15, 100, 15, 40}, Case{0, 25, 10, 25},
                        Case{12, 33, 12, 33}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    headless->set_mouse(c.x, c.y, 0);
    int16_t column = -1, row = -1;
    mouse_read(column, row);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
  }
}

TEST_F(MouseOps, EnteringAPanelPlacesShowsAndConfinesTheCursor) {
  const Panel p = example_panel();
  mouse_enter_panel(p);
  EXPECT_TRUE(headless->mouse_visible());
  int16_t column = 0, row = 0;
  mouse_read(column, row);
  EXPECT_EQ(column, 96);  // one pixel inside the lower-left corner (95, 191)
  EXPECT_EQ(row, 190);
  EXPECT_EQ(headless->mouse_min_x(), 95);
  EXPECT_EQ(headless->mouse_max_x(), 543);
  // Passed bottom row first; the driver keeps them in order.
  EXPECT_EQ(headless->mouse_min_y(), 23);
  EXPECT_EQ(headless->mouse_max_y(), 191);
}

TEST_F(MouseOps, PanelReadingIsTheInverseOfThePanelTransform) {
  const Panel p = example_panel();
  const double pixel_u = 1 / (639 * 0.7), pixel_v = 1 / (479 * 0.35);
  double u = -1, v = -1;

  headless->set_mouse(95, 191, 1);  // lower-left pixel
  EXPECT_EQ(mouse_read_panel(p, u, v), 1);
  EXPECT_NEAR(u, 0, pixel_u);
  EXPECT_NEAR(v, 0, pixel_v);

  headless->set_mouse(543, 23, 0);  // upper-right pixel
  EXPECT_EQ(mouse_read_panel(p, u, v), 0);
  EXPECT_NEAR(u, 1, pixel_u);
  EXPECT_NEAR(v, 1, pixel_v);

  headless->set_mouse(319, 107, 0);  // the centre
  mouse_read_panel(p, u, v);
  EXPECT_NEAR(u, 0.5, pixel_u);
  EXPECT_NEAR(v, 0.5, pixel_v);
}

TEST_F(MouseOps, ScreenReadingRunsFromBottomToTop) {
  double a = -1, b = -1;
  headless->set_mouse(0, 0, 3);
  EXPECT_EQ(mouse_read_screen(a, b), 3);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);  // the top row

  headless->set_mouse(639, 479, 0);
  mouse_read_screen(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);  // the bottom row
}

}  // namespace
}  // namespace panels_test
