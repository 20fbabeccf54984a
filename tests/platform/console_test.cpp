// The console: both streams and the transcript in step, the error report,
// and the text screen drawn over the graphics without disturbing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "graphics/device.h"
#include "platform/display.h"
#include "support/test_support.h"

namespace {

class Console : public ::testing::Test {
 protected:
  void SetUp() override { test_support::start_headless(); }
  void TearDown() override {
    if (graphics_open()) close_graphics();
    set_screen_size(640, 480);
    test_support::start_headless();
  }

  // Opens the graphics on a dark-blue screen, so console cells stand out.
  static void open_blue_screen(int width = 640, int height = 480) {
    set_screen_size(width, height);
    open_graphics();
    ASSERT_EQ(graph_result(), gr_ok);
    set_bk_colour(blue);
    clear_device();
  }

  // How many pixels of the cell (column, row) have this colour.
  static int count_in_cell(int column, int row, uint8_t colour) {
    const ConsoleGrid g = console_grid();
    int n = 0;
    for (int y = row * g.cell_height; y < (row + 1) * g.cell_height; ++y) {
      for (int x = column * g.cell_width; x < (column + 1) * g.cell_width; ++x) {
        if (framebuffer().at(x, y) == colour) ++n;
      }
    }
    return n;
  }
  static int cell_area() { return console_grid().cell_width * console_grid().cell_height; }
  static int pixels_not_blue() {
    return static_cast<int>(std::count_if(framebuffer().pixels.begin(), framebuffer().pixels.end(),
                                          [](uint8_t c) { return c != blue; }));
  }
  using Pixels = std::set<std::pair<int, int>>;
  static Pixels pixels_not(uint8_t colour) {
    Pixels p;
    for (int y = 0; y < framebuffer().height; ++y)
      for (int x = 0; x < framebuffer().width; ++x)
        if (framebuffer().at(x, y) != colour) p.insert({x, y});
    return p;
  }
};

TEST_F(Console, TranscriptKeepsBothStreamsInTheOrderWritten) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(console_printf("Record %d of %s\n", 3, "lkw_data.dat"), 25);
  EXPECT_EQ(console_error_printf("no root after %d steps\n", 50), 23);
  EXPECT_EQ(console_puts("Create empty file ?"), 20);
  console_printf("%s", "");
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "Record 3 of lkw_data.dat\nCreate empty file ?\n");
  EXPECT_EQ(err, "no root after 50 steps\n");
  EXPECT_EQ(console_transcript(), "Record 3 of lkw_data.dat\nno root after 50 steps\nCreate empty file ?\n");

  console_reset_transcript();
  EXPECT_EQ(console_transcript(), "");
}

TEST_F(Console, ErrorReportGivesTextColonBlankAndTheSystemsDescription) {
  test_support::TempDir dir;
  errno = 0;
  FILE* f = std::fopen("no_such_file.dat", "rb");
  ASSERT_EQ(f, nullptr);
  ASSERT_EQ(errno, ENOENT);

  testing::internal::CaptureStderr();
  console_error_report("Failed to open 'Data' file:");
  EXPECT_EQ(errno, ENOENT);  // still there for whoever looks next
  console_error_report("");
  console_error_report(nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string expected =
      "Failed to open 'Data' file:: No such file or directory\n"
      "No such file or directory\n"
      "No such file or directory\n";
  EXPECT_EQ(err, expected);
  EXPECT_EQ(console_transcript(), expected);
}

TEST_F(Console, CursorFollowsTheTextOnAGridOf80By30) {
  struct Case {
    std::string text;
    int column, row;
  };
  const std::string row_full(80, 'x');
  const Case cases[] = {
      {"abc", 3, 0},
      {"ab\ncd", 2, 1},
      {"abc\rX", 1, 0},
      {"a\tb", 9, 0},
      {"abc\b", 2, 0},
      {"\xC3\xA9t\xC3\xA9", 3, 0},  // one cell per UTF-8 character
      {"\a\x01z", 1, 0},             // control bytes take no cell
      {row_full, 0, 1},
      {row_full + "\n", 0, 1},  // a full row and a line end make one row
      {std::string(200, 'x'), 40, 2},
      {std::string(29, '\n') + "ab", 2, 29},
      {std::string(30, '\n') + "ab", 2, 0},  // off the bottom: the top row again
      {std::string(2430, 'x'), 30, 0},        // 30 full rows and then some
  };
  for (const bool graphics : {false, true}) {
    if (graphics) open_blue_screen();
    const ConsoleGrid g = console_grid();
    EXPECT_EQ(g.cell_width, 8);
    EXPECT_EQ(g.cell_height, 16);
    EXPECT_EQ(g.columns, 80);
    EXPECT_EQ(g.rows, 30);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "graphics " << graphics << ", text of " << c.text.size() << " bytes");
      console_clear();
      console_printf("%s", c.text.c_str());
      EXPECT_EQ(console_cursor_column(), c.column);
      EXPECT_EQ(console_cursor_row(), c.row);
    }
  }
}

TEST_F(Console, TextIsDrawnInCellsAtTheCursorInLightGreyOnBlack) {
  open_blue_screen();
  console_printf("Create empty file ?");
  // Every cell of the text is painted: black ground, a grey glyph unless the
  // character is a blank; nothing else is drawn.
  const std::string text = "Create empty file ?";
  for (int column = 0; column < static_cast<int>(text.size()); ++column) {
    SCOPED_TRACE(column);
    const int grey = count_in_cell(column, 0, light_grey);
    EXPECT_EQ(count_in_cell(column, 0, black) + grey, cell_area());
    if (text[column] == ' ') {
      EXPECT_EQ(grey, 0);
    } else {
      EXPECT_GT(grey, 3);
    }
  }
  int outside = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (framebuffer().at(x, y) != blue && (y >= 16 || x >= 8 * static_cast<int>(text.size()))) ++outside;
    }
  }
  EXPECT_EQ(outside, 0);

  // A line end goes to the next row, at its first cell.
  console_printf("\nN");
  EXPECT_GT(count_in_cell(0, 1, light_grey), 3);
  EXPECT_EQ(count_in_cell(1, 1, blue), cell_area());

  // Clearing the text screen brings the cursor home and takes the text
  // away: the screen is blue again.
  console_clear();
  EXPECT_EQ(console_cursor_column(), 0);
  EXPECT_EQ(console_cursor_row(), 0);
  EXPECT_EQ(pixels_not_blue(), 0);
  console_printf(" ");
  EXPECT_EQ(count_in_cell(0, 0, black), cell_area());
}

// A picture in every colour, with no two neighbouring pixels alike.
void draw_picture() {
  for (int y = 0; y < 480; y += 3) {
    set_colour(static_cast<int16_t>(y % 16));
    line(0, y, 639, y + 40);
  }
  set_fill_style(solid_fill, light_grey);
  bar(0, 100, 300, 120);
  set_fill_style(solid_fill, black);
  bar(300, 100, 639, 120);
}

// The empty-record ending clears the text screen between its two messages:
// the second stands alone on its row, with the graphics around it as they
// were before any console text.
TEST_F(Console, ClearingTheTextScreenGivesBackTheGraphicsBeneath) {
  open_blue_screen();
  draw_picture();
  const std::vector<uint8_t> picture = framebuffer().pixels;
  console_printf("Record stored\n");
  console_clear();
  console_printf("%s", "\n\n\n    EMPTY RECORD - returning to system ");
  console_printf("%s", std::string(200, 'x').c_str());  // over three rows, to the end of one
  console_printf("\n%s", std::string(24, '\n').c_str());  // off the bottom: the top row blanked
  console_printf("Top");
  ASSERT_NE(framebuffer().pixels, picture);
  console_clear();
  EXPECT_EQ(framebuffer().pixels, picture);

  console_printf("%s", "\n\n\nClose Window");
  for (int column = 0; column < 80; ++column) {
    SCOPED_TRACE(column);
    const int black_cells = count_in_cell(column, 3, black);
    if (column < 12) {
      EXPECT_GT(black_cells, 0);
    } else {
      for (int y = 48; y < 64; ++y)
        for (int x = column * 8; x < column * 8 + 8; ++x) ASSERT_EQ(framebuffer().at(x, y), picture[y * 640 + x]);
    }
  }
}

// What the program draws over console text after it stays when the text is
// cleared; a cell written again keeps what it first covered.
TEST_F(Console, ClearingKeepsWhatTheProgramDrewSince) {
  open_blue_screen();
  draw_picture();
  const std::vector<uint8_t> picture = framebuffer().pixels;
  console_printf("Create empty file ?");
  console_printf("\rAgain");  // the first cells written twice
  set_colour(yellow);
  line(0, 5, 200, 5);  // across the console's first row
  const Pixels yellow_line = [] {
    Pixels p;
    for (int x = 0; x <= 200; ++x) p.insert({x, 5});
    return p;
  }();
  console_printf("\r12");  // and again, over the yellow line
  console_clear();
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint8_t want = yellow_line.count({x, y}) != 0 ? uint8_t{yellow} : picture[y * 640 + x];
      ASSERT_EQ(framebuffer().at(x, y), want) << x << ", " << y;
    }
  }

  // A cleared screen stays cleared: the console keeps nothing of the
  // picture it was written on.
  console_printf("Record stored");
  set_bk_colour(light_grey);
  clear_device();
  console_clear();
  EXPECT_EQ(pixels_not(light_grey), Pixels{});
  // Nor of a picture whose background took another colour.
  console_printf("Record stored");
  set_bk_colour(cyan);
  const std::vector<uint8_t> recoloured = framebuffer().pixels;
  console_clear();
  EXPECT_EQ(framebuffer().pixels, recoloured);
}

// Sets an unusual drawing state, optionally writes console text, then draws
// with that state inside the viewport.
std::vector<uint8_t> draw_after(bool write_console) {
  set_viewport(300, 200, 500, 400, true);
  set_colour(yellow);
  set_line_style(dotted_line, 0, thick_width);
  set_fill_style(solid_fill, red);
  move_to(40, 50);
  set_user_char_size(3, 2, 9, 4);
  set_text_style(sans_serif_font, vert_dir, 3);
  const int height_before = text_height("H");
  const int width_before = text_width("Hello");

  if (write_console) console_printf("Create empty file ?\n");

  EXPECT_EQ(get_colour(), yellow);
  EXPECT_EQ(get_bk_colour(), blue);
  EXPECT_EQ(get_x(), 40);
  EXPECT_EQ(get_y(), 50);
  EXPECT_EQ(text_height("H"), height_before);
  EXPECT_EQ(text_width("Hello"), width_before);
  // Past the viewport's edges, so clipping shows too.
  bar(150, 150, 250, 250);
  line_to(190, 120);
  rectangle(-20, 10, 60, 90);
  circle(100, 100, 60);
  out_text_xy(120, 20, "Hello");
  return framebuffer().pixels;
}

TEST_F(Console, DrawingLeavesTheProgramsDrawingStateAsItWas) {
  open_blue_screen();
  const std::vector<uint8_t> without = draw_after(false);
  close_graphics();
  open_blue_screen();
  const std::vector<uint8_t> with = draw_after(true);
  ASSERT_EQ(with.size(), without.size());
  // Below the console's first row the two pictures are the same, pixel for
  // pixel; the drawing really used the state (it is not empty).
  const size_t first_row_end = 16 * 640;
  size_t differing = 0, drawn = 0;
  for (size_t i = first_row_end; i < with.size(); ++i) {
    if (with[i] != without[i]) ++differing;
    if (with[i] != blue) ++drawn;
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(drawn, 1000u);
  EXPECT_GT(std::count(with.begin(), with.begin() + first_row_end, light_grey), 20);
}

TEST_F(Console, LongTextStaysInsideTheScreenAtAnySize) {
  struct Size {
    int width, height;
  };
  for (const Size s : {Size{650, 470}, Size{1280, 960}, Size{64, 48}, Size{1000, 200}}) {
    SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
    open_blue_screen(s.width, s.height);
    console_clear();
    const ConsoleGrid g = console_grid();
    EXPECT_LE(g.columns * g.cell_width, s.width);
    EXPECT_LE(g.rows * g.cell_height, s.height);
    // Four screens' worth of text, with line ends and without.
    for (int i = 0; i < 4 * g.rows; ++i) console_printf("Line %d of a text far longer than any row of the screen\n", i);
    console_printf("%s", std::string(static_cast<size_t>(5 * g.columns * g.rows), 'W').c_str());
    EXPECT_EQ(framebuffer().pixels.size(), static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
    // Beyond the last whole cell nothing was drawn.
    for (int y = 0; y < s.height; ++y) {
      for (int x = g.columns * g.cell_width; x < s.width; ++x) ASSERT_EQ(framebuffer().at(x, y), blue);
    }
    for (int y = g.rows * g.cell_height; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) ASSERT_EQ(framebuffer().at(x, y), blue);
    }
    close_graphics();
  }
}

TEST_F(Console, StartingAgainAtTheTopBlanksTheTopRowFirst) {
  open_blue_screen();
  console_printf("An old message on the top row");
  for (int i = 0; i < 30; ++i) console_printf("\n");
  console_printf("Z");
  EXPECT_GT(count_in_cell(0, 0, light_grey), 3);
  for (int column = 1; column < 80; ++column) ASSERT_EQ(count_in_cell(column, 0, black), cell_area()) << column;
  EXPECT_EQ(count_in_cell(0, 1, blue), cell_area());  // only the row written is touched
}

TEST_F(Console, CellsScaleWithTheScreenHeight) {
  open_blue_screen(1280, 960);
  const ConsoleGrid g = console_grid();
  EXPECT_EQ(g.cell_width, 16);
  EXPECT_EQ(g.cell_height, 32);
  EXPECT_EQ(g.columns, 80);
  EXPECT_EQ(g.rows, 30);
  console_printf("H");
  const int big = count_in_cell(0, 0, light_grey);
  close_graphics();
  open_blue_screen(640, 480);
  console_clear();
  console_printf("H");
  EXPECT_GT(big, 2 * count_in_cell(0, 0, light_grey));
}

}  // namespace
