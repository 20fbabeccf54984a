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
// - A glyph is drawn inside its own cell and nowhere else.
// - Clearing the text screen takes the text away again: every cell painted
//   since the last clear gets back the graphics it covered, except where
//   the program has drawn over the cell since (its drawing stays) or has
//   replaced the whole picture (cleared it, recoloured its background). A
//   later drawing in exactly the console's own colours on its cells cannot
//   be told from the console's text and goes with it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A cell the console has painted: the pixels it covered and those it left,
// row by row, in the picture of that generation.
struct CoveredCell {
  uint64_t picture = 0;
  std::vector<uint8_t> beneath;
  std::vector<uint8_t> painted;  // empty: the cell holds no console text
};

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
  // The cells painted since the text screen was last cleared, row by row,
  // for a grid of this cell size and column count.
  std::vector<CoveredCell> covered;
  int covered_cell_width = 0, covered_cell_height = 0, covered_columns = 0;
};

ConsoleScreen& console_screen();
void reset_console_screen();

// Writes text at the cursor, drawing it when the graphics are open;
// otherwise only the cursor moves.
void console_screen_write(std::string_view text);
// Clears the text screen: the console's text leaves the graphics (see
// above) and the cursor goes to the top-left cell.
void console_screen_clear();
