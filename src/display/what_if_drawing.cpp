// Drawing the what-if screen: the title, the dimensions with their numbers,
// the table of the trial, its figures of merit, the entry panel with the
// picked dimension and its step, and the keys; the plots are the notching
// screen's, the drawing of the gear is in what_if_picture.cpp. Lines are a
// text height apart, worked out from the font in use, and columns are
// fractions of their panel, so the screen keeps its layout at any size.
#include "display/what_if_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "display/display_text.h"
#include "display/notching_drawing.h"
#include "panels/panel_layout.h"
#include "display/notching_plots.h"
#include "display/what_if_dimensions.h"
#include "display/what_if_picture.h"
#include "model/core/angles.h"
#include "panels/panel_text.h"
#include "graphics/device.h"

namespace {

constexpr double marker_px = 2;

constexpr const char* title_format = " WHAT IF     Engine: %s";

// --- the dimensions --------------------------------------------------------
// Columns by pixels of the panel at 640 across (230 pixels).
constexpr double dims_px = 230;
constexpr double number_right_px = 16;
constexpr double name_left_px = 21;
constexpr double value_right_px = 160;
constexpr double was_right_px = 224;

// --- the table ---------------------------------------------------------------
// Columns by the right edge of their figures, in pixels of the panel at
// 640 across (377 pixels). The figures of a full-size engine in
// millimetres fit.
constexpr double table_px = 377;
struct Column {
  double right_px;
  const char* heading;
  const char* format;
};
constexpr Column setting_column{32, "deg", "%.1f"};
struct Group {
  double left_px, right_px;
  const char* heading;
  std::array<Column, 2> columns;  // head end, crank end
};
constexpr std::array<Group, 3> groups{{
    {36, 124, "Cut-off %", {{{78, "head", "%.2f"}, {118, "crank", "%.2f"}}}},
    {124, 220, "Lead", {{{170, "head", "%.3f"}, {214, "crank", "%.3f"}}}},
    {220, 316, "Port opening", {{{260, "head", "%.3f"}, {304, "crank", "%.3f"}}}},
}};
constexpr Column slip_column{364, "slip", "%.3f"};
constexpr double lock_text_px = 42;

constexpr const char* range_format = "Settings %.1f to %.1f, step %.1f;  > the pass %.1f, equal leads %.1f";
constexpr const char* mid_gear_row = "cannot be set at mid-gear: %s";
constexpr const char* lock_row = "locks at crank %d deg: %s";
constexpr const char* mid_gear_status = "The changed gear cannot be set at mid-gear: %s";
constexpr const char* reference_status =
    "No valve reference: at %.1f deg (equal leads) it locks at crank %d deg";

// --- figures of merit -------------------------------------------------------------
constexpr const char* merit_unknown = "FIGURES OF MERIT:  -  the gear does not assemble everywhere";
constexpr const char* forward_label = "Cut-off difference, forward";
constexpr const char* back_label = "Cut-off difference, back";
constexpr const char* lead_label = "Lead";
constexpr const char* slip_label = "Largest die slip";

// --- keys ----------------------------------------------------------------------
struct KeyLine {
  const char* keys;
  const char* what;
};
constexpr std::array<KeyLine, 5> left_keys{{
    {"Up  Dn", "pick a dimension"},
    {"0-18 Enter", "pick by its number"},
    {"Lt  Rt", "one step down / up"},
    {"*  /", "step x10 / x0.1"},
    {"Enter", "type a new value"},
}};
constexpr std::array<KeyLine, 5> right_keys{{
    {"U  A", "undo last / every change"},
    {"K", "keep: make it the engine"},
    {"O", "optimise: search for a gear"},
    {"PgUp PgDn", "scroll the rows"},
    {"Esc  M", "back, nothing kept"},
}};

// A fault said in the few words a table row has room for.
const char* short_fault(AssemblyFault fault) {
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

std::string dimension_text(const GearModel& gear, int i) {
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, is_whole_number(i) ? "%.0f" : "%.3f", dimension_value(gear, i));
  return text;
}

void draw_dimensions(WhatIfScreen& s) {
  Panel& p = s.dims_panel;
  draw_panel(p, 0.02, 0.45, 0.36, 0.47, blue, white);  // blue text
  const TextLines lines = text_lines(p, line_gap_px);
  auto at = [](double px) { return px / dims_px; };
  panel_printf(p, at(name_left_px), lines.v(0), "DIMENSIONS");
  text_right(p, at(value_right_px), lines.v(0), "value");
  text_right(p, at(was_right_px), lines.v(0), "was");

  for (int i = 0; i < dimension_count; ++i) {
    const double v = lines.v(i + 1);
    if (i == s.selected) line_band(p, at(marker_px), at(dims_px - 2 * marker_px), v, lines.pitch, cyan);
    const bool changed = dimension_changed(s, i);
    set_colour(changed ? red : blue);
    char number[8];
    std::snprintf(number, sizeof number, "%d", i);
    text_right(p, at(number_right_px), v, number);
    panel_printf(p, at(name_left_px), v, "%s", what_if_names[static_cast<size_t>(i)]);
    text_right(p, at(value_right_px), v, dimension_text(s.gear, i).c_str());
    if (changed) text_right(p, at(was_right_px), v, dimension_text(s.original(), i).c_str());
  }
  set_colour(blue);
}

void draw_entry(WhatIfScreen& s, bool with_field) {
  Panel& p = s.entry_panel;
  draw_panel(p, 0.02, 0.01, 0.36, 0.17, white, red);  // white text, as the edit panels
  const TextLines lines = text_lines(p, line_gap_px);
  const int i = s.selected;
  const size_t k = static_cast<size_t>(i);
  constexpr double u = 0.03;
  panel_printf(p, u, lines.v(0), "Dimension %d: %s", i, what_if_names[k]);
  if (dimension_changed(s, i))
    panel_printf(p, u, lines.v(1), "now %s   was %s", dimension_text(s.gear, i).c_str(),
                 dimension_text(s.original(), i).c_str());
  else
    panel_printf(p, u, lines.v(1), "now %s", dimension_text(s.gear, i).c_str());
  if (is_whole_number(i))
    panel_printf(p, u, lines.v(2), "steps among its values");
  else
    panel_printf(p, u, lines.v(2), "step %g", dimension_step(i, s.original(), s.step_power[k]));

  if (with_field) {
    panel_printf(p, u, lines.v(3), "New value, or Enter alone:");
  } else if (!s.number_typed.empty()) {
    panel_printf(p, u, lines.v(3), "Dimension number %s_   Enter picks it", s.number_typed.c_str());
  }
  if (!s.message.empty()) {
    set_colour(yellow);
    panel_printf(p, u, lines.v(4), "%s", s.message.c_str());
    set_colour(white);
  }
  const size_t n = s.changes.size();
  if (n == 0)
    panel_printf(p, u, lines.v(5), "No change made");
  else
    panel_printf(p, u, lines.v(5), "%zu change%s made", n, n == 1 ? "" : "s");
}

void draw_headings(const Panel& p, const TextLines& lines) {
  auto at = [](double px) { return px / table_px; };
  const double v1 = lines.v(0);
  const double v2 = lines.v(1);
  text_right(p, at(setting_column.right_px), v1, "Setting");
  text_right(p, at(setting_column.right_px), v2, setting_column.heading);
  for (const Group& g : groups) {
    text_centred(p, at((g.left_px + g.right_px) / 2), v1, g.heading);
    for (const Column& c : g.columns) text_right(p, at(c.right_px), v2, c.heading);
  }
  text_right(p, at(slip_column.right_px), v1, "Die");
  text_right(p, at(slip_column.right_px), v2, slip_column.heading);
  const double rule_v = lines.v(2) - lines.pitch * 0.15;
  panel_move_to(p, at(marker_px), rule_v);
  panel_line_to(p, at(table_px - marker_px), rule_v);
}

void draw_row(const WhatIfScreen& s, const Panel& p, const NotchingRow& row, double v, double pitch) {
  auto at = [](double px) { return px / table_px; };
  if (row.setting.is_pass) mark_pass_row(p, at(marker_px), at(table_px - 2 * marker_px), v, pitch);
  set_colour(row.assembled() ? blue : red);
  figure_right(p, at(setting_column.right_px), v, setting_column.format, row.setting.angle_deg);
  if (!row.assembled()) {
    if (!row.setting.is_pass)
      line_band(p, at(groups[0].left_px), at(table_px - groups[0].left_px - 2 * marker_px), v, pitch, white);
    if (s.trial.stop == TrialStop::mid_gear)
      panel_printf(p, at(lock_text_px), v, mid_gear_row, short_fault(row.lock->fault));
    else
      panel_printf(p, at(lock_text_px), v, lock_row, row.lock->crank_angle_deg, short_fault(row.lock->fault));
    return;
  }
  const ValveEventFigures& e = row.events;
  const std::array<std::array<std::optional<double>, 2>, 3> figures{{
      {e.percent[head_cut_off], e.percent[crank_cut_off]},
      {e.head_lead, e.crank_lead},
      {e.head_port_opening, e.crank_port_opening},
  }};
  for (size_t g = 0; g < groups.size(); ++g)
    for (size_t c = 0; c < 2; ++c)
      figure_right(p, at(groups[g].columns[c].right_px), v, groups[g].columns[c].format, figures[g][c]);
  // As on the notching table: the over-travel is in the plot, a port
  // opening the valve runs past is marked.
  const std::array<std::optional<double>, 2> over_travel{e.head_over_travel, e.crank_over_travel};
  for (size_t c = 0; c < 2; ++c) mark_over_travel(p, at(groups[2].columns[c].right_px), v, over_travel[c]);
  figure_right(p, at(slip_column.right_px), v, slip_column.format, row.die_slip);
}

void draw_table(WhatIfScreen& s) {
  Panel& p = s.table_panel;
  NotchingScreen& t = s.table;
  draw_panel(p, 0.39, 0.55, 0.59, 0.37, blue, white);
  const TextLines lines = text_lines(p, line_gap_px);
  draw_headings(p, lines);
  auto at = [](double px) { return px / table_px; };

  const double rows_top = lines.v(2) - lines.pitch * 0.3;
  // The last line sits high enough for its descenders (half a letter's
  // height below it) to stay inside the panel.
  const double panel_rows = static_cast<double>(screen_max_y()) * p.height;
  const double descending = panel_rows > 0 ? (1.5 * text_height("H") + layout_px(2)) / panel_rows : 0;
  const double status_v = std::max(lines.pitch * 1.1, descending);
  fit_table_rows(t, rows_top, status_v, lines.pitch);
  const int count = static_cast<int>(t.rows.size());
  const int last = std::min(count, t.first_row + t.visible_rows);
  auto row_v = [&](int j) { return rows_top - j * lines.pitch; };

  for (double px : {36.0, 124.0, 220.0, 316.0}) {
    panel_move_to(p, at(px), lines.v(0));
    panel_line_to(p, at(px), row_v(t.visible_rows));
  }
  for (int k = t.first_row; k < last; ++k) draw_row(s, p, t.rows[k], row_v(k - t.first_row), lines.pitch);

  const double pass_deg = degrees_from_radians(t.pass_angle_rad.value_or(0));
  switch (s.trial.stop) {
    case TrialStop::none:
      set_colour(blue);
      panel_printf(p, at(marker_px + 2), status_v, range_format, t.range.from_deg, t.range.to_deg,
                   t.range.step_deg, pass_deg, t.equal_lead_deg);
      break;
    case TrialStop::mid_gear:
      set_colour(red);
      panel_printf(p, at(marker_px + 2), status_v, mid_gear_status, short_fault(s.trial.mid_gear_fault));
      break;
    case TrialStop::equal_leads:
      set_colour(red);
      panel_printf(p, at(marker_px + 2), status_v, reference_status, t.equal_lead_deg,
                   s.trial.reference_lock.crank_angle_deg);
      break;
  }
  if (count > t.visible_rows && s.trial.stop == TrialStop::none) {
    // Over the end of the range line, which the rows count is worth more than.
    const std::string text = shown_rows_text(t);
    const double u_left = at(table_px - 4) - panel_u_of_pixels(p, text_width(text.c_str()) + layout_px(4));
    line_band(p, u_left, at(table_px - 2 * marker_px) - u_left, status_v, lines.pitch, white);
    set_colour(blue);
    text_right(p, at(table_px - 4), status_v, text.c_str());
  }
}

// The figures of merit say something of every setting: with a setting that
// does not assemble (or no valve reference) they are not known.
bool merit_known(const WhatIfScreen& s) {
  if (!s.trial.ok()) return false;
  return std::all_of(s.table.rows.begin(), s.table.rows.end(),
                     [](const NotchingRow& r) { return r.assembled(); });
}

void draw_merit(WhatIfScreen& s) {
  Panel& p = s.merit_panel;
  draw_panel(p, 0.39, 0.413, 0.59, 0.127, red, white);  // red text
  const TextLines lines = text_lines(p, line_gap_px);
  const bool known = merit_known(s);
  const MeritTexts m = merit_texts(s.table.merit);
  constexpr double label_u = 0.02;
  constexpr double value_u = 0.42;
  panel_printf(p, label_u, lines.v(0), "%s", known ? merit_title : merit_unknown);

  auto line = [&](int k, const char* label, const std::string& value) {
    panel_printf(p, label_u, lines.v(k), "%s", label);
    panel_printf(p, value_u, lines.v(k), "%s", known ? value.c_str() : "-");
  };
  line(1, forward_label, m.forward_difference);
  line(2, back_label, m.back_difference);
  line(3, lead_label, m.lead);
  line(4, slip_label, m.largest_slip);
}

void draw_keys(WhatIfScreen& s) {
  Panel& p = s.keys_panel;
  draw_panel(p, 0.39, 0.01, 0.59, 0.13, white, dark_grey);  // white text
  const TextLines lines = text_lines(p, line_gap_px);
  for (size_t k = 0; k < left_keys.size(); ++k) {
    const double v = lines.v(static_cast<int>(k));
    panel_printf(p, 0.02, v, "%s", left_keys[k].keys);
    panel_printf(p, 0.17, v, "%s", left_keys[k].what);
    panel_printf(p, 0.52, v, "%s", right_keys[k].keys);
    panel_printf(p, 0.66, v, "%s", right_keys[k].what);
  }
}

}  // namespace

ValueField draw_value_prompt(WhatIfScreen& s) {
  draw_entry(s, true);
  const TextLines lines = text_lines(s.entry_panel, line_gap_px);
  const double u =
      0.03 + panel_u_of_pixels(s.entry_panel, text_width("New value, or Enter alone:") + layout_px(6));
  set_colour(white);  // the field's text in the panel's outline colour
  return {u, lines.v(3)};
}

void draw_what_if_screen(WhatIfScreen& s) {
  set_bk_colour(light_grey);
  clear_device();
  set_normal_text();
  draw_title_bar(s.title_panel, title_format, s.table.engine_name);
  draw_dimensions(s);
  draw_gear_picture(s.picture_panel, s.table.pass_angle_rad.value_or(0), s.original_pose, s.pose,
                    !(s.gear == s.original()));
  draw_entry(s, false);
  draw_table(s);
  draw_merit(s);
  draw_notching_plots(s.table, PlotStrip{0.39, 0.15, 0.59, 0.255, 0.01});
  draw_keys(s);
  set_normal_text();
}
