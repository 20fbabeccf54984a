// The table of valve events as every screen with notching rows draws it:
// the notching table, the what-if screen's trial and the compare screen's
// two engines. The columns are always the notching table's, in its order:
//
//   [engine] [mean cut-off] setting | head end: cut-off, exhaust,
//   compression, admission (% of the stroke), lead, port opening (lengths)
//   | crank end: the same | die slip, link angles min and max, valve travel
//
// under three lines of headings: what (the cylinder end, the die, the
// link, the valve), its unit (% of stroke, length, deg) and the column. The
// engine's unit is named once under the rows, with what the marks mean: a
// port opening the valve runs past is marked "+", a negative lead (the
// port still closed on its dead centre) is red.
//
// The setting (and the engine and the target before it) always show; the
// figure columns scroll sideways a page at a time when they do not all
// fit the panel, the lines up and down; the lines under the rows wrap
// rather than run into each other, and the rows fit above them. Widths are
// in pixels of a 640 x 480 screen, scaled as the letters are; a table
// whose columns all fit is spread over the whole panel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/cut_off_settings.h"
#include "analysis/notching_table.h"
#include "model/core/model_core.h"
#include "panels/panel.h"

// One line of a table: a row of figures (a locked row says where it
// locks), or a line of words.
struct TableLine {
  std::optional<NotchingRow> row;
  std::optional<double> target_pct;  // by cut-off: the mean cut-off the row was looked for at
  // A locked row, or a target without a setting: what to say, the fullest
  // first; the first that fits the panel is drawn. A title (a gear's) has
  // its words alone on the line.
  std::vector<std::string> words;
  bool title = false;
  int engine = 0;  // on the compare screen: 1 or 2, shown in its own column and colour
};

// Where a table is scrolled to, and how much of it the last drawing showed.
struct TableScroll {
  int first_row = 0;        // the first line shown
  int visible_rows = 1;     // how many fit, found when the table is drawn
  int first_column = 0;     // the first of the figure columns shown
  int visible_columns = 0;  // how many of them fit, found when drawn
};

// A piece of the lines under the rows, in its colour.
struct StatusPiece {
  std::string text;
  int16_t colour = 1;        // blue
  bool starts_line = false;  // on a line of its own, never after another piece
};

struct TableContent {
  const std::vector<TableLine>* lines = nullptr;
  bool by_cut_off = false;   // a column of the target before the setting
  bool engine_tags = false;  // a column of the engine first
  // Under the rows, before the legend (and "Rows a-b of n" and the columns
  // shown, when not everything fits).
  std::vector<StatusPiece> status;
};

// The figure columns: each cylinder end's six, then the die slip, the
// link angles and the valve travel.
constexpr int table_figure_columns = 16;

// The legend under every table, in full and, where the full one would
// take more lines, short.
constexpr const char* table_units_legend = "Lengths in the engine's unit.";
constexpr const char* table_over_travel_legend = "+  the valve runs on past full port";
constexpr const char* table_negative_lead_legend = "lead in red: negative, the port still closed";
constexpr const char* table_units_legend_short = "Lengths in the engine's unit;";
constexpr const char* table_over_travel_legend_short = "+ past full port;";
constexpr const char* table_negative_lead_legend_short = "red lead: negative";

// The table in p, which the caller has drawn: headings, the rows that fit
// from scroll's first, the lines under them. scroll's visible counts are
// set and its first row and column held within the table.
void draw_events_table(const Panel& p, const TableContent& content, TableScroll& scroll);

// Keys: the rows a page up (-1) or down (+1), the columns a page left or
// right; true when the table moved.
bool scroll_table_rows(TableScroll& scroll, int line_count, int direction);
bool scroll_table_columns(TableScroll& scroll, int direction);
// The first row kept where a full last page begins at the latest.
void clamp_table_rows(TableScroll& scroll, int line_count);

// "Rows 12-22 of 101" for the rows shown.
std::string shown_rows_text(const TableScroll& scroll, int line_count);

// A lock's fault in the few words a narrow table has room for.
const char* short_fault_text(AssemblyFault fault);

// The words of a locked row, the fullest first: the notching table's
// "cannot be assembled: it locks at crank angle N deg (...)", then shorter.
std::vector<std::string> lock_words(const NotchingLock& lock);
// A row as a line, with its lock's words when it locks.
TableLine row_line(const NotchingRow& row, int engine = 0);
// A target by cut-off as a line: the row found, or why none was (the
// search's own sentence, then shorter).
TableLine target_line(const CutOffRow& row, int engine = 0);
// Each gear's title, then a line per target, forward gear first.
void cut_off_lines(const CutOffSettings& settings, std::vector<TableLine>& lines);
