// Drawing the notching screen: the title, the table, the figures of merit
// and the keys; the plots are in notching_plots.cpp. Text lines are placed
// a text height apart, worked out from the font in use, so the table keeps
// its lines whatever the screen's size.
#include "display/notching_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "display/display_text.h"
#include "display/figure_text.h"
#include "display/notching_plots.h"
#include "display/notching_screen.h"
#include "panels/panel_layout.h"
#include "panels/panel_text.h"
#include "graphics/device.h"
#include "model/core/angles.h"

namespace {


constexpr const char* title_format = " NOTCHING TABLE     Engine: %s";
constexpr const char* locks_format = "cannot be assembled: it locks at crank angle %d deg (%s)";
constexpr const char* range_format =
    "Settings %.1f to %.1f deg, step %.1f.   > the pass: %.1f deg, equal leads at %.1f deg";
constexpr const char* range_without_pass_format = "Settings %.1f to %.1f deg, step %.1f.   Equal leads at %.1f deg";
constexpr const char* rows_format = "Rows %d-%d of %d";

constexpr const char* forward_label = "Largest cut-off difference, forward gear";
constexpr const char* back_label = "Largest cut-off difference, back gear";
constexpr const char* lead_label = "Lead";
constexpr const char* slip_label = "Largest die slip";
constexpr const char* difference_format = "%.2f %% at %.1f deg";
constexpr const char* lead_format = "%.3f to %.3f (range %.3f)";
constexpr const char* slip_format = "%.3f at %.1f deg";

struct KeyLine {
  const char* keys;
  const char* what;
};
constexpr KeyLine key_lines[] = {
    {"F f  T t", "first / last  +1 / -1 deg"}, {"S  s", "step  larger / smaller"},
    {"PgUp  PgDn", "scroll the rows"},         {"W   V", "what if;  valve diagrams"},
    {"M  or  Esc", "back to the menu"},
};

// The table's columns by the right edge of their figures, in pixels of the
// panel at 640 across (613 pixels), taken as fractions of its width. The
// widest figures, those of a full-size engine in millimetres, fit.
constexpr double table_px = 613;
struct Column {
  double right_px;
  const char* heading;
  const char* format;
};
constexpr Column setting_column{36, "deg", "%.1f"};
// One cylinder end, from the left edge of its group.
constexpr std::array<Column, 6> end_columns{{
    {34, "Cut-off", "%.2f"},
    {64, "Exh.", "%.2f"},
    {94, "Comp.", "%.2f"},
    {124, "Adm.", "%.2f"},
    {160, "Lead", "%.3f"},
    {196, "Open", "%.3f"},
}};
constexpr double head_group_px = 38;
constexpr double crank_group_px = 246;
constexpr double group_width_px = 198;
constexpr std::array<Column, 4> link_columns{{
    {488, "slip", "%.3f"},
    {525, "min", "%.2f"},
    {562, "max", "%.2f"},
    {608, "travel", "%.3f"},
}};
// Thin lines between the setting, the two cylinder ends and the link; the
// mark of a port opening the valve runs past stands between an end's last
// column and its line.
constexpr std::array<double, 3> separators_px{40, 245, 453};
constexpr double marker_px = 2;

double at(double px) { return px / table_px; }

void draw_headings(const Panel& p, const TextLines& lines) {
  const double v1 = lines.v(0);
  const double v2 = lines.v(1);
  text_right(p, at(setting_column.right_px), v1, "Setting");
  text_right(p, at(setting_column.right_px), v2, setting_column.heading);
  for (const auto& [left, name] : {std::pair{head_group_px, "HEAD END  (% of stroke)"},
                                   std::pair{crank_group_px, "CRANK END  (% of stroke)"}}) {
    text_centred(p, at(left + group_width_px / 2), v1, name);
    for (const Column& c : end_columns) text_right(p, at(left + c.right_px), v2, c.heading);
  }
  text_right(p, at(link_columns[0].right_px), v1, "Die");
  text_centred(p, at((link_columns[1].right_px + link_columns[2].right_px) / 2 - 8), v1, "Link deg");
  text_right(p, at(link_columns[3].right_px), v1, "Valve");
  for (const Column& c : link_columns) text_right(p, at(c.right_px), v2, c.heading);

  // A rule under the headings, in the gap above the first row.
  const double rule_v = lines.v(2) - lines.pitch * 0.15;
  panel_move_to(p, at(marker_px), rule_v);
  panel_line_to(p, at(table_px - marker_px), rule_v);
}

void draw_row(const Panel& p, const NotchingRow& row, double v, double pitch) {
  // The pass's row is the summary's setting.
  if (row.setting.is_pass) mark_pass_row(p, at(marker_px), at(table_px - 2 * marker_px), v, pitch);
  set_colour(row.assembled() ? blue : red);
  figure_right(p, at(setting_column.right_px), v, setting_column.format, row.setting.angle_deg);
  if (!row.assembled()) {
    // The words lie over the lines between the groups.
    if (!row.setting.is_pass)
      line_band(p, at(head_group_px), at(table_px - head_group_px - 2 * marker_px), v, pitch, white);
    panel_printf(p, at(head_group_px + 12), v, locks_format, row.lock->crank_angle_deg,
                 assembly_fault_text(row.lock->fault));
    return;
  }
  for (const auto& [left, head] : {std::pair{head_group_px, true}, std::pair{crank_group_px, false}}) {
    const auto figures = end_figures(row.events, head);
    for (size_t k = 0; k < end_columns.size(); ++k)
      figure_right(p, at(left + end_columns[k].right_px), v, end_columns[k].format, figures[k]);
    // The over-travel has no column of its own here (the plot and the
    // reports give it): a port opening the valve runs past is marked.
    mark_over_travel(p, at(left + end_columns[end_port_opening].right_px), v, figures[end_over_travel]);
  }
  const std::array<std::optional<double>, 4> link{row.die_slip, degrees_from_radians(row.link_angle_min),
                                                  degrees_from_radians(row.link_angle_max), row.valve_travel};
  for (size_t k = 0; k < link_columns.size(); ++k)
    figure_right(p, at(link_columns[k].right_px), v, link_columns[k].format, link[k]);
}

void draw_table(NotchingScreen& s, const PanelPlace& place) {
  Panel& p = s.table_panel;
  draw_panel(p, place.x, place.y, place.width, place.height, blue, white);
  const TextLines lines = text_lines(p, line_gap_px);
  draw_headings(p, lines);

  // The rows begin a little below the rule; the last line holds the range
  // and the rows fill what lies between.
  const double rows_top = lines.v(2) - lines.pitch * 0.3;
  const double status_v = lines.pitch * 1.1;
  fit_table_rows(s, rows_top, status_v, lines.pitch);
  const int count = static_cast<int>(s.rows.size());
  const int last = std::min(count, s.first_row + s.visible_rows);
  auto row_v = [&](int j) { return rows_top - j * lines.pitch; };

  // The lines between the groups first: a marked row's band and a locked
  // row's text lie over them.
  for (double px : separators_px) {
    panel_move_to(p, at(px), lines.v(0));
    panel_line_to(p, at(px), row_v(s.visible_rows));
  }
  for (int k = s.first_row; k < last; ++k) draw_row(p, s.rows[k], row_v(k - s.first_row), lines.pitch);

  set_colour(blue);
  if (s.pass_angle_rad)
    panel_printf(p, at(marker_px + 2), status_v, range_format, s.range.from_deg, s.range.to_deg,
                 s.range.step_deg, degrees_from_radians(*s.pass_angle_rad), s.equal_lead_deg);
  else
    panel_printf(p, at(marker_px + 2), status_v, range_without_pass_format, s.range.from_deg, s.range.to_deg,
                 s.range.step_deg, s.equal_lead_deg);
  if (count > s.visible_rows) text_right(p, at(table_px - 4), status_v, shown_rows_text(s).c_str());
}

void draw_merit(NotchingScreen& s, const PanelPlace& place) {
  Panel& p = s.merit_panel;
  draw_panel(p, place.x, place.y, place.width, place.height, red, white);  // red text from here on
  const TextLines lines = text_lines(p, line_gap_px);
  const MeritTexts m = merit_texts(s.merit);
  constexpr double label_u = 0.02;
  constexpr double value_u = 0.62;
  panel_printf(p, label_u, lines.v(0), "%s", merit_title);
  int k = 1;
  for (const auto& [label, value] :
       {std::pair{forward_label, &m.forward_difference}, std::pair{back_label, &m.back_difference},
        std::pair{lead_label, &m.lead}, std::pair{slip_label, &m.largest_slip}}) {
    panel_printf(p, label_u, lines.v(k), "%s", label);
    panel_printf(p, value_u, lines.v(k), "%s", value->c_str());
    ++k;
  }
}

// A figure at its setting in words, or a dash.
std::string figure_text(const char* format, const std::optional<FigureAtSetting>& f) {
  if (!f) return "-";
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, format, f->value, f->angle_deg);
  return text;
}

void draw_keys(NotchingScreen& s) {
  Panel& p = s.keys_panel;
  draw_panel(p, 0.63, 0.345, 0.35, 0.14, white, dark_grey);  // white text
  const TextLines lines = text_lines(p, line_gap_px);
  int k = 0;
  for (const KeyLine& line : key_lines) {
    panel_printf(p, 0.05, lines.v(k), "%s", line.keys);
    panel_printf(p, 0.38, lines.v(k), "%s", line.what);
    ++k;
  }
}

}  // namespace

void mark_over_travel(const Panel& p, double u_right, double v, std::optional<double> over_travel) {
  if (over_travel && *over_travel > 0)
    panel_printf(p, u_right + panel_u_of_pixels(p, layout_px(1)), v, "%s", over_travel_mark);
}

void figure_right(const Panel& p, double u_right, double v, const char* format, std::optional<double> value) {
  text_right(p, u_right, v, format_figure(format, value).c_str());
}

void draw_title_bar(Panel& p, const char* format, const std::string& engine_name) {
  draw_panel(p, 0.02, 0.93, 0.96, 0.06, white, red);
  set_large_text();
  panel_printf(p, 0.01, 0.8, format, engine_name.c_str());
  set_normal_text();
}

void mark_pass_row(const Panel& p, double u, double du, double v, double pitch) {
  line_band(p, u, du, v, pitch, cyan);
  set_colour(blue);
  panel_printf(p, u, v, ">");
}

void fit_table_rows(NotchingScreen& screen, double rows_top, double status_v, double pitch) {
  const double fitting = std::floor((rows_top - status_v) / pitch);
  screen.visible_rows = std::isfinite(fitting) ? static_cast<int>(std::clamp(fitting, 1.0, 1000.0)) : 1;
  clamp_first_row(screen);
}

std::string shown_rows_text(const NotchingScreen& s) {
  const int count = static_cast<int>(s.rows.size());
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, rows_format, s.first_row + 1,
                std::min(count, s.first_row + s.visible_rows), count);
  return text;
}

MeritTexts merit_texts(const FiguresOfMerit& m) {
  MeritTexts t;
  t.forward_difference = figure_text(difference_format, m.forward_cut_off_difference);
  t.back_difference = figure_text(difference_format, m.back_cut_off_difference);
  t.lead = "-";
  if (m.lead_min && m.lead_max) {
    char text[panel_text_buffer];
    std::snprintf(text, sizeof text, lead_format, m.lead_min->value, m.lead_max->value,
                  m.lead_max->value - m.lead_min->value);
    t.lead = text;
  }
  t.largest_slip = figure_text(slip_format, m.largest_die_slip);
  return t;
}

void draw_notching_table(NotchingScreen& screen, const PanelPlace& place) { draw_table(screen, place); }

void draw_notching_merit(NotchingScreen& screen, const PanelPlace& place) { draw_merit(screen, place); }

void draw_notching_screen(NotchingScreen& screen) {
  set_bk_colour(light_grey);
  clear_device();
  set_normal_text();
  draw_title_bar(screen.title_panel, title_format, screen.engine_name);
  draw_table(screen, {0.02, 0.5, 0.96, 0.42});
  draw_merit(screen, {0.02, 0.345, 0.6, 0.14});
  draw_keys(screen);
  draw_notching_plots(screen);
  set_normal_text();
}
