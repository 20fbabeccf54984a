// Text placed by its top-left corner at panel and screen points, the cut at
// 139 characters, and the line-advancing operations.
#include <string>

#include "panels/panel.h"
#include "panels/panel_text.h"
#include "panels_fixture.h"

namespace panels_test {
namespace {

using PanelText = PanelsTest;

Panel example_panel() {
  Panel p;
  draw_panel(p, 0.15, 0.6, 0.7, 0.35, white, blue);
  return p;
}

// The screen after drawing the panel and this text in yellow at a pixel.
std::vector<uint8_t> reference(int column, int row, const char* text) {
  clear_device();
  example_panel();
  set_colour(yellow);
  out_text_xy(column, row, text);
  return snapshot();
}

TEST_F(PanelText, TextAtTheTopLeftOfAPanelHangsInsideIt) {
  const Panel p = example_panel();
  set_colour(yellow);
  EXPECT_EQ(panel_printf(p, 0, 1, "Engine %d", 7), 8);
  const Box text = box_of(yellow);
  const std::vector<uint8_t> drawn = snapshot();

  ASSERT_FALSE(text.empty());
  EXPECT_GE(text.left, 95);  // below and right of the corner (95, 23)
  EXPECT_GE(text.top, 23);
  EXPECT_LT(text.bottom, 191);
  EXPECT_EQ(drawn, reference(95, 23, "Engine 7"));
}

TEST_F(PanelText, TextAtTheBottomLeftHangsBelowThePanel) {
  const Panel p = example_panel();
  set_colour(yellow);
  panel_printf(p, 0, 0, "Low");
  const Box text = box_of(yellow);
  const std::vector<uint8_t> drawn = snapshot();

  ASSERT_FALSE(text.empty());
  EXPECT_GE(text.top, 191);
  EXPECT_EQ(drawn, reference(95, 191, "Low"));
}

TEST_F(PanelText, ScreenTextIsPlacedAtTheScreenPoint) {
  example_panel();
  set_colour(yellow);
  EXPECT_EQ(screen_printf(0.5, 0.5, "%s", "Please wait"), 11);
  EXPECT_EQ(snapshot(), reference(319, 239, "Please wait"));
}

TEST_F(PanelText, ATextIsOneLineAndLeadingBlanksMoveItRight) {
  const Panel p = example_panel();
  set_colour(yellow);
  panel_printf(p, 0, 1, "AB\nCD");
  const Box with_line_feed = box_of(yellow);
  reference(95, 23, "ABCD");
  const Box one_line = box_of(yellow);
  // The line feed starts no new line: the text keeps to the rows of one line.
  EXPECT_EQ(with_line_feed.top, one_line.top);
  EXPECT_EQ(with_line_feed.bottom, one_line.bottom);

  clear_device();
  example_panel();
  set_colour(yellow);
  panel_printf(p, 0, 1, "   Lead");
  const int blanks = text_width("   ");
  ASSERT_GT(blanks, 0);
  EXPECT_EQ(snapshot(), reference(95 + blanks, 23, "Lead"));
}

TEST_F(PanelText, TextLongerThan139CharactersIsCut) {
  // A narrow size, so that 140 characters would still fit on the screen and
  // a missing cut would show.
  set_user_char_size(1, 8, 1, 1);
  const std::string long_text(200, 'W');
  ASSERT_LT(text_width(std::string(140, 'W').c_str()), 600);

  const Panel p = example_panel();
  set_colour(yellow);
  EXPECT_EQ(panel_printf(p, 0, 1, "%s", long_text.c_str()), 139);
  const std::vector<uint8_t> drawn = snapshot();

  EXPECT_EQ(drawn, reference(95, 23, std::string(139, 'W').c_str()));
  EXPECT_NE(drawn, reference(95, 23, std::string(140, 'W').c_str()));
}

TEST_F(PanelText, ScreenLinesAreExactlyOneTextLineApart) {
  const int line_height = text_height("H") + 2;
  double a = 0.1;
  double b = 0.9;  // row 479 * 0.1 = 47.9: the fraction goes at the first line
  set_colour(yellow);
  for (int k = 0; k < 20; ++k) screen_printf_line(a, b, "Line %d", k);
  const std::vector<uint8_t> drawn = snapshot();
  EXPECT_EQ(a, 0.1);
  EXPECT_EQ(screen_row(b), 47 + 20 * line_height);

  clear_device();
  set_colour(yellow);
  for (int k = 0; k < 20; ++k)
    out_text_xy(63, 47 + k * line_height, ("Line " + std::to_string(k)).c_str());
  EXPECT_EQ(drawn, snapshot());
}

TEST_F(PanelText, PixelLinesCountUpwardsFromTheBottom) {
  const int line_height = text_height("H") + 2;
  int16_t column = 10;
  int16_t line = 400;
  set_colour(yellow);
  EXPECT_EQ(pixel_printf_line(column, line, "first"), 5);
  pixel_printf_line(column, line, "second");
  EXPECT_EQ(column, 10);
  EXPECT_EQ(line, 400 - 2 * line_height);
  const std::vector<uint8_t> drawn = snapshot();

  clear_device();
  set_colour(yellow);
  out_text_xy(10, 79, "first");  // row 479 - 400
  out_text_xy(10, 79 + line_height, "second");
  EXPECT_EQ(drawn, snapshot());
}

}  // namespace
}  // namespace panels_test
