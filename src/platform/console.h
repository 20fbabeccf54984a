// The text console. Every console text goes to the real stdout or stderr
// (flushed at once, so nothing reported is lost if the process dies) and is
// also drawn on the graphics screen at a text cursor in a fixed-pitch font,
// the way console text appears over a graphics screen, so a user can read
// "Create empty file ?" while the graphics are up. The drawing leaves the
// program's drawing state as it was.
// A transcript of everything written (both streams, in order, byte for byte
// what went to the streams) is kept for tests and can be reset.
#pragma once

#include <string>

int console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int console_puts(const char* text);  // the text and a line end
// The error report: "text: description of the last system error\n" on stderr
// (only the description when text is null or empty).
void console_error_report(const char* text);
int console_error_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Clears the text screen: the console's text leaves the graphics, which
// show again as they were beneath it (see console_screen.h), and the text
// cursor goes back to the top-left cell.
void console_clear();

// What the user has had the chance to read: every key read marks all console
// text written so far as seen; console_unseen() tells whether text has been
// written since.
void console_mark_seen();
bool console_unseen();

const std::string& console_transcript();
// A fresh console for a test: empty transcript, text cursor at the top-left.
void console_reset_transcript();

// The text screen's cell grid for the current screen size (see
// console_screen.h): every cell is cell_width x cell_height pixels, the grid
// starts at the screen's top-left corner.
struct ConsoleGrid {
  int cell_width;
  int cell_height;
  int columns;
  int rows;
};
ConsoleGrid console_grid();
// The text cursor: the cell the next character goes to.
int console_cursor_column();
int console_cursor_row();
