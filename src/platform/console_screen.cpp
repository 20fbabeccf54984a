// The console's text screen drawn over the graphics (see console_screen.h).
#include "platform/console_screen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/console.h"
#include "graphics/device.h"

namespace {

ConsoleScreen screen_state;

// The cell is 8 x 16 pixels at 480 rows and scales with the screen height,
// so a 4:3 screen always holds 80 columns by 30 rows.
constexpr int base_cell_width = 8;
constexpr int base_cell_height = 16;
constexpr int base_screen_height = 480;
constexpr int tab_width = 8;
// The glyph scale is searched in steps of 1/64 of the font's own size.
constexpr int glyph_divisor = 64;
constexpr int glyph_max_mult = 32 * glyph_divisor;

int screen_width() { return graphics_open() ? get_max_x() + 1 : framebuffer().width; }
int screen_height() { return graphics_open() ? get_max_y() + 1 : framebuffer().height; }

void set_glyph_size(int mult_x, int div_x, int mult_y, int div_y) {
  set_user_char_size(static_cast<int16_t>(mult_x), static_cast<int16_t>(div_x), static_cast<int16_t>(mult_y),
                     static_cast<int16_t>(div_y));
  set_text_style(small_font, horiz_dir, user_char_size);
}

// The largest multiplier m (over glyph_divisor) for which measure(m) <= limit;
// 1 when even the smallest is too large.
template <typename Measure>
int largest_fitting(int limit, Measure measure) {
  int lo = 1, hi = glyph_max_mult;
  if (measure(lo) > limit) return 1;
  while (lo < hi) {
    const int mid = lo + (hi - lo + 1) / 2;
    if (measure(mid) <= limit) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

// Finds the glyph scale for this cell size: a capital about 5/8 of the cell
// tall and the widest capital inside the cell, the shape of a console font.
// Called with the drawing state saved.
void measure_glyphs(ConsoleScreen& s, int cell_w, int cell_h) {
  if (s.glyph_cell_width == cell_w && s.glyph_cell_height == cell_h) return;
  const int cap_limit = std::max(1, cell_h * 5 / 8);
  const int width_limit = std::max(1, cell_w - 1);
  s.glyph_mult_y = largest_fitting(cap_limit, [](int m) {
    set_glyph_size(1, 1, m, glyph_divisor);
    return text_height("H");
  });
  s.glyph_div_y = glyph_divisor;
  s.glyph_mult_x = largest_fitting(width_limit, [&s](int m) {
    set_glyph_size(m, glyph_divisor, s.glyph_mult_y, s.glyph_div_y);
    return text_width("M");
  });
  s.glyph_div_x = glyph_divisor;
  set_glyph_size(s.glyph_mult_x, s.glyph_div_x, s.glyph_mult_y, s.glyph_div_y);
  const int cap = text_height("H");
  // A quarter of the spare height above the capital, the rest below it for
  // the descenders.
  s.glyph_top = std::max(0, (cell_h - cap) / 4);
  s.glyph_cell_width = cell_w;
  s.glyph_cell_height = cell_h;
}

// The pixels of a cell, row by row.
std::vector<uint8_t> cell_pixels(const ConsoleGrid& g, int column, int row) {
  const Framebuffer& fb = framebuffer();
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(g.cell_width) * static_cast<size_t>(g.cell_height));
  const int left = column * g.cell_width, top = row * g.cell_height;
  for (int y = top; y < top + g.cell_height; ++y) {
    for (int x = left; x < left + g.cell_width; ++x) pixels.push_back(fb.at(x, y));
  }
  return pixels;
}

// The record of a cell, for the grid as it is now; a grid of another shape
// makes every record before it meaningless.
CoveredCell& covered_cell(ConsoleScreen& s, const ConsoleGrid& g, int column, int row) {
  if (s.covered_cell_width != g.cell_width || s.covered_cell_height != g.cell_height ||
      s.covered_columns != g.columns || s.covered.size() != static_cast<size_t>(g.columns) * g.rows) {
    s.covered.assign(static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows), CoveredCell{});
    s.covered_cell_width = g.cell_width;
    s.covered_cell_height = g.cell_height;
    s.covered_columns = g.columns;
  }
  return s.covered[static_cast<size_t>(row) * static_cast<size_t>(g.columns) + static_cast<size_t>(column)];
}

// Draws with the program's drawing state put aside and restored.
class CellPainter {
 public:
  explicit CellPainter(ConsoleScreen& s) : screen_(s), grid_(console_grid()) {
    measure_glyphs(s, grid_.cell_width, grid_.cell_height);
    set_line_style(solid_line, 0xFFFF, norm_width);
    set_fill_style(solid_fill, black);
    set_colour(light_grey);
    set_glyph_size(s.glyph_mult_x, s.glyph_div_x, s.glyph_mult_y, s.glyph_div_y);
    glyph_top_ = s.glyph_top;
  }

  void blank_row(int row) {
    for (int column = 0; column < grid_.columns; ++column) put(column, row, ' ');
  }

  // Paints the cell, first keeping what it covers: the whole cell when it
  // held no console text in this picture, else only the pixels the program
  // has drawn over the console's since.
  void put(int column, int row, char c) {
    CoveredCell& cell = covered_cell(screen_, grid_, column, row);
    const uint64_t picture = picture_generation();
    const std::vector<uint8_t> now = cell_pixels(grid_, column, row);
    if (cell.painted.empty() || cell.picture != picture) {
      cell.beneath = now;
    } else {
      for (size_t k = 0; k < now.size(); ++k) {
        if (now[k] != cell.painted[k]) cell.beneath[k] = now[k];
      }
    }
    draw(column, row, c);
    cell.painted = cell_pixels(grid_, column, row);
    cell.picture = picture;
  }

 private:
  // A glyph stays inside its own cell, so each cell's pixels are its own.
  void draw(int column, int row, char c) {
    const int left = column * grid_.cell_width;
    const int top = row * grid_.cell_height;
    set_viewport(left, top, left + grid_.cell_width - 1, top + grid_.cell_height - 1, true);
    bar(0, 0, grid_.cell_width - 1, grid_.cell_height - 1);
    if (c == ' ') return;
    const std::array<char, 2> glyph{c, '\0'};
    const int inset = std::max(0, (grid_.cell_width - text_width(glyph.data())) / 2);
    out_text_xy(inset, glyph_top_, glyph.data());
  }

  SavedGraphicsState saved_;  // first member: saved before and restored after everything
  ConsoleScreen& screen_;
  ConsoleGrid grid_;
  int glyph_top_ = 0;
};

void new_line(ConsoleScreen& s, const ConsoleGrid& g) {
  s.column = 0;
  s.pending_wrap = false;
  if (++s.row >= g.rows) {
    s.row = 0;
    s.blank_on_entry = true;
  } else {
    s.blank_on_entry = false;
  }
}

}  // namespace

ConsoleScreen& console_screen() { return screen_state; }

void reset_console_screen() { screen_state = ConsoleScreen{}; }

ConsoleGrid console_grid() {
  const int w = std::max(1, screen_width());
  const int h = std::max(1, screen_height());
  // Rounded to the nearest pixel; the width is half the height as in a
  // console font.
  const int cell_h = std::max(2, static_cast<int>((static_cast<long long>(base_cell_height) * h +
                                                   base_screen_height / 2) / base_screen_height));
  const int cell_w = std::max(1, cell_h * base_cell_width / base_cell_height);
  return ConsoleGrid{cell_w, cell_h, std::max(1, w / cell_w), std::max(1, h / cell_h)};
}

int console_cursor_column() { return screen_state.pending_wrap ? 0 : screen_state.column; }

int console_cursor_row() {
  if (!screen_state.pending_wrap) return screen_state.row;
  const int next = screen_state.row + 1;
  return next >= console_grid().rows ? 0 : next;
}

void console_screen_write(std::string_view text) {
  ConsoleScreen& s = screen_state;
  const ConsoleGrid g = console_grid();
  // The screen may have changed size since the last write.
  s.column = std::clamp(s.column, 0, g.columns - 1);
  s.row = std::clamp(s.row, 0, g.rows - 1);

  std::optional<CellPainter> painter;
  if (graphics_open()) painter.emplace(s);

  for (const char raw : text) {
    const auto byte = static_cast<unsigned char>(raw);
    char shown = raw;
    if (raw == '\n') {
      new_line(s, g);
      continue;
    }
    if (raw == '\r') {
      s.column = 0;
      s.pending_wrap = false;
      continue;
    }
    if (raw == '\b') {
      if (s.pending_wrap) {
        s.pending_wrap = false;
      } else if (s.column > 0) {
        --s.column;
      }
      continue;
    }
    if (raw == '\t') {
      if (s.pending_wrap) new_line(s, g);
      s.column = std::min(g.columns - 1, (s.column / tab_width + 1) * tab_width);
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) continue;  // not shown
    if (byte >= 0x80) {
      if (byte < 0xC0) continue;  // a UTF-8 continuation byte: same cell
      shown = '?';
    }
    if (s.pending_wrap) new_line(s, g);
    if (s.blank_on_entry) {
      if (painter) painter->blank_row(s.row);
      s.blank_on_entry = false;
    }
    if (painter) painter->put(s.column, s.row, shown);
    if (s.column + 1 >= g.columns) {
      s.pending_wrap = true;
    } else {
      ++s.column;
    }
  }
}

void console_screen_clear() {
  ConsoleScreen& s = screen_state;
  const ConsoleGrid g = console_grid();
  const bool same_grid = s.covered_cell_width == g.cell_width && s.covered_cell_height == g.cell_height &&
                         s.covered_columns == g.columns &&
                         s.covered.size() == static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows);
  if (graphics_open() && same_grid) {
    SavedGraphicsState saved;
    set_viewport(0, 0, get_max_x(), get_max_y(), true);
    const uint64_t picture = picture_generation();
    for (size_t i = 0; i < s.covered.size(); ++i) {
      const CoveredCell& cell = s.covered[i];
      if (cell.painted.empty() || cell.picture != picture) continue;
      const int column = static_cast<int>(i % static_cast<size_t>(g.columns));
      const int row = static_cast<int>(i / static_cast<size_t>(g.columns));
      const std::vector<uint8_t> now = cell_pixels(g, column, row);
      for (size_t k = 0; k < now.size(); ++k) {
        // Only the console's own pixels: the program's later drawing stays.
        // Those that show what was beneath are put back too, so the cell's
        // glyph, drawn over in a display list, cannot show through.
        if (now[k] != cell.painted[k]) continue;
        const int x = column * g.cell_width + static_cast<int>(k % static_cast<size_t>(g.cell_width));
        const int y = row * g.cell_height + static_cast<int>(k / static_cast<size_t>(g.cell_width));
        put_pixel(x, y, cell.beneath[k]);
      }
    }
  }
  s.covered.clear();
  s.covered_cell_width = s.covered_cell_height = s.covered_columns = 0;
  s.column = 0;
  s.row = 0;
  s.pending_wrap = false;
  s.blank_on_entry = false;
}
