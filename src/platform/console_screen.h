// The console's text screen over the graphics: a grid of fixed-size cells
// (8 x 16 pixels at 480 rows, scaled with the screen height, so 80 columns
// by 30 rows on a 4:3 screen) with a text cursor. Each character paints its
// cell black and draws the glyph in light grey with the small stroke font,
// at a fixed advance, the way console text appeared over a graphics screen.
//
// - "\n" goes to the start of the next row, "\r" to the start of the row,
//   "\t" to the next multiple of 8 columns, "\b" one column back; other
//   control bytes are not shown.
// - Filling a row's last cell continues on the next row with the next
//   character (so 80 characters and "\n" make one row, not two); running off
//   the bottom starts again at the top row, which is first blanked across so
//   old and new messages never mix. The graphics are never scrolled.
// - A multi-byte UTF-8 character takes one cell and is shown as '?'.
// - The program's drawing state is exactly as it was afterwards.
#pragma once

#include <string_view>

struct ConsoleScreen {
  int column = 0;
  int row = 0;
  bool pending_wrap = false;   // the last character filled the row's last cell
  bool blank_on_entry = false; // the row was reached by starting again at the top
  // The glyph scale found for the cell size below (0: not yet measured).
  int glyph_cell_width = 0;
  int glyph_cell_height = 0;
  int glyph_mult_x = 1, glyph_div_x = 1, glyph_mult_y = 1, glyph_div_y = 1;
  int glyph_top = 0;  // pixels from the cell's top to the text's anchor
};

ConsoleScreen& console_screen();
void reset_console_screen();

// Writes text at the cursor, drawing it when the graphics are open;
// otherwise only the cursor moves.
void console_screen_write(std::string_view text);
