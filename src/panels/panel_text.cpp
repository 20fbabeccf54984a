// Formatted text drawn by its top-left corner. The text is formatted into a
// buffer of panel_text_buffer characters; a longer text is cut at 139
// characters. Colour, font and size are whatever is current.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

#include "panels/panel.h"
#include "panels/panel_text.h"
#include "graphics/device.h"

namespace {

using TextBuffer = std::array<char, panel_text_buffer>;

// Formats into the buffer, never past its end; returns the number of
// characters it holds.
int format_text(TextBuffer& buffer, const char* format, va_list args) {
  const int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  if (n < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return std::min(n, panel_text_buffer - 1);
}

int draw_formatted(int column, int row, const char* format, va_list args) {
  TextBuffer buffer;
  const int n = format_text(buffer, format, args);
  out_text_xy(column, row, buffer.data());
  return n;
}

// The pixel height of "H" in the current style, plus two pixels of gap.
int text_line_height() { return text_height("H") + 2; }

// The screen fraction b that brings a text back to this pixel row:
// 1 - row / screen_max_y(). Rounding can leave that a hair above the row, and
// dropping the fraction would then lose a whole pixel (about one row in
// five), so such a b is placed half a pixel lower, where dropping the
// fraction gives the row itself.
double fraction_of_row(int row) {
  const double rows = static_cast<double>(screen_max_y());
  const double b = 1 - row / rows;
  if (screen_row(b) == row) return b;
  const double half = row < 0 ? -0.5 : 0.5;
  return 1 - (row + half) / rows;
}

}  // namespace

int panel_printf(const Panel& p, double u, double v, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = draw_formatted(panel_column(p, u), panel_row(p, v), format, args);
  va_end(args);
  return n;
}

int screen_printf(double a, double b, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = draw_formatted(screen_column(a), screen_row(b), format, args);
  va_end(args);
  return n;
}

int screen_printf_line(double& a, double& b, const char* format, ...) {
  const int row = screen_row(b);
  va_list args;
  va_start(args, format);
  const int n = draw_formatted(screen_column(a), row, format, args);
  va_end(args);

  // b is rebuilt from the whole pixel row, so the first call drops any
  // fraction of a pixel b held and later lines are exactly one line apart.
  if (screen_max_y() > 0) b = fraction_of_row(row + text_line_height());
  return n;
}

int pixel_printf_line(int16_t& column, int16_t& line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = draw_formatted(column, screen_max_y() - line, format, args);
  va_end(args);
  line = to_pixel(static_cast<double>(line) - text_line_height());
  return n;
}
