// Drawing the table of valve events: the columns placed (all of them
// spread over the panel, or a page of them from the first shown), the
// three lines of headings, the rows, and the lines under them wrapped to
// the panel's width.
#include "display/events_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "analysis/cut_off_report.h"
#include "display/figure_text.h"
#include "graphics/device.h"
#include "model/core/angles.h"
#include "panels/panel_layout.h"
#include "panels/panel_text.h"

namespace {

// --- the columns -----------------------------------------------------------------------------

// What a heading says, the fullest first: the first that fits the columns
// under it is drawn (a group scrolled half out of view still says whose
// columns they are).
using Words = std::array<const char*, 3>;

constexpr std::array<Words, 5> group_words{{
    {"HEAD END", "HEAD", "H"},
    {"CRANK END", "CRANK", "C"},
    {"Die", "", ""},
    {"Link", "", ""},
    {"Valve", "", ""},
}};
constexpr std::array<Words, 3> unit_words{{
    {"% of stroke", "%", ""},
    {"length", "len.", ""},
    {"deg", "", ""},
}};
constexpr int unit_percent = 0, unit_length = 1, unit_degrees = 2;

enum class Source { end_figure, die_slip, link_min, link_max, valve_travel };

struct FigureColumn {
  double width_px;  // at 640 x 480
  int group;
  int unit;
  const char* name;
  const char* format;
  Source source;
  bool head = true;   // which end, for an end's figure
  int figure = 0;     // EndFigure
  double pad_px = 3;  // from the column's right edge to its figures'
};

// The port opening leaves room for the over-travel mark after it.
constexpr double mark_pad_px = 8;

constexpr std::array<FigureColumn, table_figure_columns> figure_columns{{
    {34, 0, unit_percent, "Cut-off", "%.2f", Source::end_figure, true, end_cut_off},
    {30, 0, unit_percent, "Exh.", "%.2f", Source::end_figure, true, end_release},
    {30, 0, unit_percent, "Comp.", "%.2f", Source::end_figure, true, end_compression},
    {28, 0, unit_percent, "Adm.", "%.2f", Source::end_figure, true, end_admission},
    {36, 0, unit_length, "Lead", "%.3f", Source::end_figure, true, end_lead},
    {38, 0, unit_length, "Open", "%.3f", Source::end_figure, true, end_port_opening, mark_pad_px},
    {34, 1, unit_percent, "Cut-off", "%.2f", Source::end_figure, false, end_cut_off},
    {30, 1, unit_percent, "Exh.", "%.2f", Source::end_figure, false, end_release},
    {30, 1, unit_percent, "Comp.", "%.2f", Source::end_figure, false, end_compression},
    {28, 1, unit_percent, "Adm.", "%.2f", Source::end_figure, false, end_admission},
    {36, 1, unit_length, "Lead", "%.3f", Source::end_figure, false, end_lead},
    {38, 1, unit_length, "Open", "%.3f", Source::end_figure, false, end_port_opening, mark_pad_px},
    {36, 2, unit_length, "slip", "%.3f", Source::die_slip},
    {36, 3, unit_degrees, "min", "%.2f", Source::link_min},
    {36, 3, unit_degrees, "max", "%.2f", Source::link_max},
    {40, 4, unit_length, "travel", "%.3f", Source::valve_travel},
}};

// The sections a thin line stands between: the head end, the crank end,
// the link and valve.
int section_of(int column) { return std::min(figure_columns[static_cast<size_t>(column)].group, 2); }

constexpr double tag_width_px = 12;
constexpr double target_width_px = 36;
constexpr double setting_width_px = 36;
constexpr double fixed_pad_px = 3;
constexpr double marker_px = 2;
constexpr double status_gap_px = 14;  // between two pieces on a line under the rows

std::optional<double> figure_of(const FigureColumn& c, const NotchingRow& row) {
  switch (c.source) {
    case Source::end_figure:
      return end_figures(row.events, c.head)[static_cast<size_t>(c.figure)];
    case Source::die_slip:
      return row.die_slip;
    case Source::link_min:
      return degrees_from_radians(row.link_angle_min);
    case Source::link_max:
      return degrees_from_radians(row.link_angle_max);
    case Source::valve_travel:
      return row.valve_travel;
  }
  return std::nullopt;
}

std::optional<double> over_travel_of(const FigureColumn& c, const NotchingRow& row) {
  if (c.source != Source::end_figure || c.figure != end_port_opening) return std::nullopt;
  return end_figures(row.events, c.head)[end_over_travel];
}

// --- where things go ---------------------------------------------------------------------------

struct Placement {
  const Panel* panel = nullptr;
  double stretch = 1;                                         // layout pixels to panel pixels beyond the letters' scale
  double tag_right = 0, target_right = 0, setting_right = 0;  // px at 640, right edges
  double figures_left = 0;                                    // px at 640
  int first = 0, count = 0;                                   // figure columns shown
  std::array<double, table_figure_columns> left{}, right{};   // of those shown, px at 640

  double u(double px) const { return panel_u_of_pixels(*panel, layout_px(px * stretch)); }
};

// The panel's width in pixels of a 640 x 480 screen.
double panel_width_px(const Panel& p) {
  const double one = layout_px(1);
  const double width = static_cast<double>(screen_max_x()) * p.width;
  return one > 0 && width > 0 ? width / one : 0;
}

Placement place_columns(const Panel& p, const TableContent& content, TableScroll& scroll) {
  Placement at;
  at.panel = &p;
  double fixed = 0;
  if (content.engine_tags) at.tag_right = fixed += tag_width_px;
  if (content.by_cut_off) at.target_right = fixed += target_width_px;
  at.setting_right = fixed += setting_width_px;

  const double room = panel_width_px(p);
  double all = fixed;
  for (const FigureColumn& c : figure_columns) all += c.width_px;
  auto fitting_from = [&](int first) {
    double used = fixed;
    int n = 0;
    for (int k = first; k < table_figure_columns; ++k) {
      used += figure_columns[static_cast<size_t>(k)].width_px;
      if (used > room) break;
      ++n;
    }
    return std::max(n, 1);
  };
  if (all <= room) {
    at.stretch = room / all;
    at.first = 0;
    at.count = table_figure_columns;
  } else {
    // The last page is a full one: the first shown goes no further right
    // than where the columns up to the last just fit.
    int last_first = table_figure_columns - 1;
    while (last_first > 0 && last_first - 1 + fitting_from(last_first - 1) >= table_figure_columns) --last_first;
    at.first = std::clamp(scroll.first_column, 0, last_first);
    at.count = std::min(fitting_from(at.first), table_figure_columns - at.first);
  }
  scroll.first_column = at.first;
  scroll.visible_columns = at.count;

  at.figures_left = fixed;
  double x = fixed;
  for (int k = at.first; k < at.first + at.count; ++k) {
    at.left[static_cast<size_t>(k)] = x;
    x += figure_columns[static_cast<size_t>(k)].width_px;
    at.right[static_cast<size_t>(k)] = x;
  }
  return at;
}

// The first of the words that fits du of the panel; when none does, the
// last cut short where it fits, "..." after it (empty when not even that).
std::string fitting(const Panel& p, const std::vector<std::string>& words, double du) {
  for (const std::string& w : words)
    if (panel_u_of_pixels(p, text_width(w.c_str())) <= du) return w;
  // The last, as much of it as fits.
  if (words.empty()) return "";
  std::string cut = words.back();
  while (!cut.empty()) {
    cut.pop_back();
    const std::string shown = cut + "...";
    if (panel_u_of_pixels(p, text_width(shown.c_str())) <= du) return shown;
  }
  return "";
}

// A heading: the first of its words that fits, or none.
std::string fitting(const Panel& p, const Words& words, double du) {
  std::vector<std::string> list;
  for (const char* w : words)
    if (w != nullptr && *w != '\0') list.push_back(w);
  for (const std::string& w : list)
    if (panel_u_of_pixels(p, text_width(w.c_str())) <= du) return w;
  return "";
}

// --- headings ----------------------------------------------------------------------------------

void draw_headings(const Panel& p, const Placement& at, const TableContent& content, const TextLines& lines) {
  const double v1 = lines.v(0), v2 = lines.v(1), v3 = lines.v(2);
  auto right_of = [&](double right_px) { return at.u(right_px - fixed_pad_px); };
  if (content.by_cut_off) {
    text_right(p, right_of(at.target_right), v1, "Mean");
    text_right(p, right_of(at.target_right), v2, "cut-off");
    text_right(p, right_of(at.target_right), v3, "%");
  }
  text_right(p, right_of(at.setting_right), v1, "Setting");
  if (content.by_cut_off) text_right(p, right_of(at.setting_right), v2, "found");
  text_right(p, right_of(at.setting_right), v3, "deg");

  const int end = at.first + at.count;
  const double gap = layout_px(2);
  // Runs of neighbouring columns that share a group (and a unit), each
  // named once, centred over the part of it in view.
  auto runs = [&](auto same, auto draw) {
    for (int k = at.first; k < end;) {
      int j = k;
      while (j + 1 < end && same(k, j + 1)) ++j;
      const double left = at.u(at.left[static_cast<size_t>(k)]), right = at.u(at.right[static_cast<size_t>(j)]);
      draw(k, left, right);
      k = j + 1;
    }
  };
  auto column = [](int k) -> const FigureColumn& { return figure_columns[static_cast<size_t>(k)]; };
  runs([&](int a, int b) { return column(a).group == column(b).group; },
       [&](int k, double left, double right) {
         const std::string w =
             fitting(p, group_words[static_cast<size_t>(column(k).group)], right - left - panel_u_of_pixels(p, gap));
         if (!w.empty()) text_centred(p, (left + right) / 2, v1, w.c_str());
       });
  runs([&](int a, int b) { return column(a).group == column(b).group && column(a).unit == column(b).unit; },
       [&](int k, double left, double right) {
         const std::string w =
             fitting(p, unit_words[static_cast<size_t>(column(k).unit)], right - left - panel_u_of_pixels(p, gap));
         if (!w.empty()) text_centred(p, (left + right) / 2, v2, w.c_str());
       });
  for (int k = at.first; k < end; ++k)
    text_right(p, at.u(at.right[static_cast<size_t>(k)] - column(k).pad_px), v3, column(k).name);

  // A rule under the headings, in the gap above the first row.
  const double rule_v = lines.v(3) - lines.pitch * 0.15;
  panel_move_to(p, at.u(marker_px), rule_v);
  panel_line_to(p, 1 - panel_u_of_pixels(p, layout_px(marker_px)), rule_v);
}

// --- the lines under the rows -------------------------------------------------------------------

struct PlacedText {
  int line = 0;
  double u = 0;
  std::string text;
  int16_t colour = blue;
};

// Pieces laid out from left to right, a piece that would run past the
// panel's right margin starting a line of its own, one wider than a whole
// line broken between its words; the last (when right is set) to the
// right margin, on the last line if there is room.
std::vector<PlacedText> lay_out(const Panel& p, const std::vector<StatusPiece>& pieces,
                                const std::optional<StatusPiece>& right_piece, int& line_count) {
  const double left = panel_u_of_pixels(p, layout_px(marker_px + 2));
  const double right = 1 - panel_u_of_pixels(p, layout_px(marker_px + 2));
  const double gap = panel_u_of_pixels(p, layout_px(status_gap_px));
  const double space = panel_u_of_pixels(p, text_width(" "));
  auto width = [&](const std::string& t) { return panel_u_of_pixels(p, text_width(t.c_str())); };
  std::vector<PlacedText> out;
  int line = 0;
  double u = left;
  for (const StatusPiece& piece : pieces) {
    if (piece.text.empty()) continue;
    if (u > left && (piece.starts_line || u + gap + width(piece.text) > right)) {
      ++line;
      u = left;
    } else if (u > left) {
      u += gap;
    }
    // Word by word, so a piece too long for a line goes on to the next.
    std::string run;
    double run_u = u;
    size_t at = 0;
    while (at <= piece.text.size()) {
      size_t next = piece.text.find(' ', at);
      if (next == std::string::npos) next = piece.text.size();
      const std::string word = piece.text.substr(at, next - at);
      at = next + 1;
      const std::string longer = run.empty() ? word : run + " " + word;
      if (!run.empty() && run_u + width(longer) > right) {
        out.push_back({line, run_u, run, piece.colour});
        ++line;
        run_u = left;
        run = word;
      } else {
        run = longer;
      }
      if (next == piece.text.size()) break;
    }
    if (!run.empty()) {
      out.push_back({line, run_u, run, piece.colour});
      u = run_u + width(run) + space;
    }
  }
  if (right_piece) {
    const double w = width(right_piece->text);
    if (!out.empty() && u + gap + w > right) {
      ++line;
      u = left;
    }
    out.push_back({line, std::max(left, right - w), right_piece->text, right_piece->colour});
  }
  line_count = out.empty() ? 0 : line + 1;
  return out;
}

// --- rows ----------------------------------------------------------------------------------------

// A figure by its right edge, a dash when it is missing.
void figure_right_text(const Panel& p, double u_right, double v, const char* format, std::optional<double> value) {
  text_right(p, u_right, v, format_figure(format, value).c_str());
}

void draw_words(const Panel& p, const std::vector<std::string>& words, double u, double v) {
  const std::string w = fitting(p, words, 1 - panel_u_of_pixels(p, layout_px(marker_px + 2)) - u);
  if (!w.empty()) panel_printf(p, u, v, "%s", w.c_str());
}

void draw_line(const Panel& p, const Placement& at, const TableContent& content, const TableLine& line, double v,
               double pitch) {
  const int16_t own = line.engine == 2 ? int16_t{magenta} : int16_t{blue};
  const double figures_u = at.u(at.figures_left);
  const double words_u = figures_u + panel_u_of_pixels(p, layout_px(6));
  auto right_of = [&](double right_px) { return at.u(right_px - fixed_pad_px); };

  if (line.title) {
    line_band(p, at.u(marker_px), 1 - at.u(2 * marker_px), v, pitch, white);
    set_colour(own);
    draw_words(p, line.words, at.u(marker_px + 2), v);
    return;
  }
  const bool pass = line.row && line.row->setting.is_pass;
  if (pass) {
    line_band(p, at.u(marker_px), 1 - at.u(2 * marker_px), v, pitch, cyan);
    set_colour(blue);
    panel_printf(p, at.u(marker_px), v, ">");
  }
  const bool locked = !line.row || !line.row->assembled();
  set_colour(locked ? int16_t{red} : own);
  if (content.engine_tags && line.engine > 0) {
    set_colour(own);
    char tag[4];
    std::snprintf(tag, sizeof tag, "%d", line.engine);
    text_right(p, right_of(at.tag_right), v, tag);
    set_colour(locked ? int16_t{red} : own);
  }
  if (content.by_cut_off) figure_right_text(p, right_of(at.target_right), v, "%.0f", line.target_pct);
  figure_right_text(p, right_of(at.setting_right), v, "%.1f",
                    line.row ? std::optional<double>(line.row->setting.angle_deg) : std::nullopt);
  if (locked) {
    // The words lie over the lines between the groups.
    if (!pass) line_band(p, figures_u, 1 - figures_u - at.u(2 * marker_px), v, pitch, white);
    set_colour(red);
    draw_words(p, line.words, words_u, v);
    return;
  }
  const NotchingRow& row = *line.row;
  for (int k = at.first; k < at.first + at.count; ++k) {
    const FigureColumn& c = figure_columns[static_cast<size_t>(k)];
    const std::optional<double> value = figure_of(c, row);
    const bool negative_lead = c.source == Source::end_figure && c.figure == end_lead && value && *value < 0;
    set_colour(negative_lead ? int16_t{red} : own);
    const double u_right = at.u(at.right[static_cast<size_t>(k)] - c.pad_px);
    figure_right_text(p, u_right, v, c.format, value);
    const std::optional<double> over = over_travel_of(c, row);
    set_colour(own);
    if (over && *over > 0) panel_printf(p, u_right + panel_u_of_pixels(p, layout_px(1)), v, "+");
  }
}

}  // namespace

void draw_events_table(const Panel& p, const TableContent& content, TableScroll& scroll) {
  static const std::vector<TableLine> none;
  const std::vector<TableLine>& lines = content.lines != nullptr ? *content.lines : none;
  const int count = static_cast<int>(lines.size());
  const int16_t colour = get_colour();
  const TextLines text = text_lines(p, line_gap_px);
  const Placement at = place_columns(p, content, scroll);
  draw_headings(p, at, content, text);

  // The rows begin a little below the rule; the lines under them sit high
  // enough for their descenders (half a letter's height below the last)
  // to stay inside the panel, and the rows fill what lies between.
  const double rows_top = text.v(3) - text.pitch * 0.3;
  const double panel_rows = static_cast<double>(screen_max_y()) * p.height;
  const double descending = panel_rows > 0 ? (1.5 * text_height("H") + layout_px(2)) / panel_rows : 0;
  const double bottom_v = std::max(text.pitch * 1.1, descending);

  std::vector<StatusPiece> pieces = content.status;
  pieces.push_back({table_units_legend, blue, true});
  pieces.push_back({table_over_travel_legend, blue});
  pieces.push_back({table_negative_lead_legend, red});
  std::vector<StatusPiece> short_pieces = content.status;
  short_pieces.push_back({table_units_legend_short, blue, true});
  short_pieces.push_back({table_over_travel_legend_short, blue});
  short_pieces.push_back({table_negative_lead_legend_short, red});
  const bool columns_hidden = at.count < table_figure_columns;
  auto counts = [&](int first_row, int shown_rows, bool rows_hidden) -> std::optional<StatusPiece> {
    std::string t;
    if (rows_hidden) {
      char rows[64];
      std::snprintf(rows, sizeof rows, "Rows %d-%d of %d", first_row + 1, std::min(count, first_row + shown_rows),
                    count);
      t = rows;
    }
    if (columns_hidden) {
      char columns[64];
      std::snprintf(columns, sizeof columns, "%sColumns %d-%d of %d", t.empty() ? "" : "   ", at.first + 1,
                    at.first + at.count, table_figure_columns);
      t += columns;
    }
    if (t.empty()) return std::nullopt;
    return StatusPiece{t, blue};
  };
  auto fit_rows = [&](int status_lines) {
    const double top = bottom_v + std::max(0, status_lines - 1) * text.pitch;
    const double n = std::floor((rows_top - top) / text.pitch);
    return std::isfinite(n) ? static_cast<int>(std::clamp(n, 1.0, 1000.0)) : 1;
  };
  // How many lines go under the rows decides how many rows fit, and
  // whether they all fit decides whether the rows count is one of those
  // lines: laid out without it, then (when they do not all fit) with the
  // widest count it can be.
  int status_lines = 0;
  std::vector<PlacedText> status = lay_out(p, pieces, counts(count - 1, count, true), status_lines);
  int short_lines = 0;
  lay_out(p, short_pieces, counts(count - 1, count, true), short_lines);
  if (short_lines < status_lines) pieces = short_pieces;
  status = lay_out(p, pieces, counts(0, 0, false), status_lines);
  scroll.visible_rows = fit_rows(status_lines);
  if (count > scroll.visible_rows) {
    lay_out(p, pieces, counts(count - 1, count, true), status_lines);
    scroll.visible_rows = fit_rows(status_lines);
  }
  clamp_table_rows(scroll, count);
  if (count > scroll.visible_rows)
    status = lay_out(p, pieces, counts(scroll.first_row, scroll.visible_rows, true), status_lines);

  auto row_v = [&](int j) { return rows_top - j * text.pitch; };
  // The lines between the sections first: a marked row's band and a
  // locked row's words lie over them.
  set_colour(colour);
  std::vector<double> separators{at.u(at.figures_left)};
  for (int k = at.first + 1; k < at.first + at.count; ++k)
    if (section_of(k) != section_of(k - 1)) separators.push_back(at.u(at.left[static_cast<size_t>(k)]));
  for (double u : separators) {
    panel_move_to(p, u, text.v(0));
    panel_line_to(p, u, row_v(scroll.visible_rows));
  }
  const int last = std::min(count, scroll.first_row + scroll.visible_rows);
  for (int k = scroll.first_row; k < last; ++k)
    draw_line(p, at, content, lines[static_cast<size_t>(k)], row_v(k - scroll.first_row), text.pitch);

  for (const PlacedText& t : status) {
    set_colour(t.colour);
    panel_printf(p, t.u, bottom_v + (status_lines - 1 - t.line) * text.pitch, "%s", t.text.c_str());
  }
  set_colour(colour);
}

void clamp_table_rows(TableScroll& scroll, int line_count) {
  const int last_first = std::max(0, line_count - std::max(1, scroll.visible_rows));
  scroll.first_row = std::clamp(scroll.first_row, 0, last_first);
}

bool scroll_table_rows(TableScroll& scroll, int line_count, int direction) {
  const int page = std::max(1, scroll.visible_rows);
  const int last_first = std::max(0, line_count - page);
  const int first = std::clamp(scroll.first_row + direction * page, 0, last_first);
  if (first == scroll.first_row) return false;
  scroll.first_row = first;
  return true;
}

bool scroll_table_columns(TableScroll& scroll, int direction) {
  // Nothing hidden: nothing to scroll (the drawing found they all fit).
  if (scroll.visible_columns <= 0 || scroll.visible_columns >= table_figure_columns) return false;
  const int page = scroll.visible_columns;
  const int first = std::clamp(scroll.first_column + direction * page, 0, table_figure_columns - 1);
  if (direction > 0 && scroll.first_column + scroll.visible_columns >= table_figure_columns) return false;
  if (first == scroll.first_column) return false;
  scroll.first_column = first;
  return true;
}

std::string shown_rows_text(const TableScroll& scroll, int line_count) {
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, "Rows %d-%d of %d", scroll.first_row + 1,
                std::min(line_count, scroll.first_row + scroll.visible_rows), line_count);
  return text;
}

const char* short_fault_text(AssemblyFault fault) {
  switch (fault) {
    case AssemblyFault::connecting_rod:
      return "the connecting rod is too short";
    case AssemblyFault::top_rod:
      return "the top rod cannot reach the link";
    case AssemblyFault::bottom_rod:
      return "the bottom rod cannot reach the link";
    case AssemblyFault::pin_spacing:
      return "the pin spacing does not fit the link";
    case AssemblyFault::lifting_pin:
      return "the lifting pin is off the link";
    case AssemblyFault::hanger:
      return "the hanger cannot reach the arm";
    case AssemblyFault::slot:
      return "the slot misses the line of stroke";
    case AssemblyFault::not_finite:
      return "a value is not a finite number";
    case AssemblyFault::none:
      break;
  }
  return "it does not assemble";
}

std::vector<std::string> lock_words(const NotchingLock& lock) {
  const std::string crank = std::to_string(lock.crank_angle_deg);
  return {"cannot be assembled: it locks at crank angle " + crank + " deg (" + assembly_fault_text(lock.fault) + ")",
          "locks at crank " + crank + " deg: " + short_fault_text(lock.fault), "locks at crank " + crank + " deg"};
}

TableLine row_line(const NotchingRow& row, int engine) {
  TableLine line;
  line.row = row;
  line.engine = engine;
  if (row.lock) line.words = lock_words(*row.lock);
  return line;
}

namespace {

// Why a target has no setting, in the fewest words.
const char* short_miss(CutOffMiss miss) {
  switch (miss) {
    case CutOffMiss::no_settings:
      return "no setting of this gear in the range";
    case CutOffMiss::locks_at_start:
      return "not reached: it locks nearest mid-gear";
    case CutOffMiss::already_past:
      return "not reached: past it at mid-gear";
    case CutOffMiss::short_of_it:
      return "not reached in the range";
    case CutOffMiss::locks_first:
      return "not reached: it locks first";
    case CutOffMiss::not_steady:
      return "not found: passed more than once";
    case CutOffMiss::jumps:
      return "not found: the cut-off jumps";
    case CutOffMiss::probe_fails:
      return "not found: a setting fails";
    case CutOffMiss::none:
      break;
  }
  return "not found";
}

}  // namespace

TableLine target_line(const CutOffRow& r, int engine) {
  TableLine line;
  line.target_pct = r.target_pct;
  line.engine = engine;
  if (r.row) {
    line.row = *r.row;
    if (r.row->lock) line.words = lock_words(*r.row->lock);
  } else {
    line.words = {r.why, short_miss(r.miss), "not found"};
  }
  return line;
}

void cut_off_lines(const CutOffSettings& settings, std::vector<TableLine>& lines) {
  lines.clear();
  for (const auto& [direction, rows] :
       {std::pair{int16_t{1}, &settings.forward}, std::pair{int16_t{-1}, &settings.back}}) {
    TableLine title;
    title.title = true;
    title.words = {cut_off_gear_title(settings.range, direction), direction > 0 ? "Forward gear" : "Back gear"};
    lines.push_back(title);
    for (const CutOffRow& r : *rows) lines.push_back(target_line(r));
  }
}
