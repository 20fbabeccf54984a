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
#include "display/key_lines.h"
#include "display/figure_text.h"
#include "display/notching_plots.h"
#include "display/notching_screen.h"
#include "display/panel_place.h"
#include "panels/panel_layout.h"
#include "panels/panel_text.h"
#include "graphics/device.h"
#include "model/core/angles.h"

namespace {


constexpr const char* title_format = " NOTCHING TABLE     Engine: %s";
// The status line formats. Their conversions must match, in number and order, the arguments
// draw_table hands to snprintf: here from, to, step, pass and equal leads, all doubles.
constexpr const char* range_format =
    "Settings %.1f to %.1f deg, step %.1f.   > the pass: %.1f deg, equal leads at %.1f deg";
// Used as a format itself, so each literal percent sign is doubled; the labels below carry a
// single one because they are printed through "%s".
constexpr const char* cut_off_range_format =
    "By cut-off: the settings where the mean cut-off of the two ends is 15, 20, ..., 75 %% (to %g %%), "
    "found from %.1f to %.1f deg.";
constexpr const char* cut_off_pass_format = "The pass: %.1f deg, equal leads at %.1f deg.";
constexpr const char* range_without_pass_format = "Settings %.1f to %.1f deg, step %.1f.   Equal leads at %.1f deg";
constexpr const char* cut_off_without_pass_format = "Equal leads at %.1f deg.";

constexpr const char* forward_label = "Largest cut-off difference, forward gear";
constexpr const char* back_label = "Largest cut-off difference, back gear";
constexpr const char* lead_label = "Lead";
constexpr const char* slip_label = "Largest die slip";
constexpr const char* working_label = "Working settings (cut-off 15 to 75 %)";
constexpr const char* found_label = "Rows found by cut-off (15 to 75 %)";
constexpr const char* cut_off_merit_title = "FIGURES OF MERIT  (the rows found by cut-off)";
constexpr const char* difference_format = "%.2f %% at %.1f deg";
// Takes the smallest lead, the largest and their difference, in that order.
constexpr const char* lead_format = "%.3f to %.3f (range %.3f)";
constexpr const char* slip_format = "%.3f at %.1f deg";

constexpr KeyLine key_lines[] = {
    {"F f  T t", "first / last  +1 / -1 deg"},
    {"S  s", "step  larger / smaller"},
    {"PgUp  PgDn", "scroll the rows"},
    {"B", "basis: by setting / by cut-off"},
    {"W", "what if: change a dimension"},
    {"C", "compare with a stored engine"},
    {"V", "valve diagrams of a few settings"},
    {"M  or  Esc", "back to the menu"},
};

// Builds the lines under the table first, then hands them over with the rows: two lines by
// cut-off, one by setting.
void draw_table(NotchingScreen& s, const PanelPlace& place) {
  Panel& p = s.table_panel;
  draw_panel(p, place.x, place.y, place.width, place.height, blue, white);
  // The 0 for a missing pass is never printed: both branches below test pass_angle_rad again and
  // pick a format without the pass.
  const double pass_deg = degrees_from_radians(s.pass_angle_rad.value_or(0));
  TableContent content;
  content.lines = &s.lines;
  if (s.basis == ComparisonBasis::cut_off) {
    content.by_cut_off = true;
    char text[panel_text_buffer];
    std::snprintf(text, sizeof text, cut_off_range_format, cut_off_tolerance_pct, s.range.from_deg, s.range.to_deg);
    content.status.push_back({text, blue});
    if (s.pass_angle_rad)
      std::snprintf(text, sizeof text, cut_off_pass_format, pass_deg, s.equal_lead_deg);
    else
      std::snprintf(text, sizeof text, cut_off_without_pass_format, s.equal_lead_deg);
    content.status.push_back({text, blue});
  } else {
    // A table with no pass behind it (a report's) names no pass's row.
    char text[panel_text_buffer];
    // Without a pass, settings from -40 to 40 in steps of 5 with equal leads at 90 read "Settings
    // -40.0 to 40.0 deg, step 5.0.   Equal leads at 90.0 deg".
    if (s.pass_angle_rad)
      std::snprintf(text, sizeof text, range_format, s.range.from_deg, s.range.to_deg, s.range.step_deg, pass_deg,
                    s.equal_lead_deg);
    else
      std::snprintf(text, sizeof text, range_without_pass_format, s.range.from_deg, s.range.to_deg,
                    s.range.step_deg, s.equal_lead_deg);
    content.status.push_back({text, blue});
  }
  draw_events_table(p, content, s.scroll);
}

void draw_merit(NotchingScreen& s, const PanelPlace& place) {
  Panel& p = s.merit_panel;
  draw_panel(p, place.x, place.y, place.width, place.height, red, white);  // red text from here on
  const TextLines lines = text_lines(p, line_gap_px);
  const MeritTexts m = merit_texts(s.merit);
  const bool by_cut_off = s.basis == ComparisonBasis::cut_off;
  constexpr double label_u = 0.02;
  constexpr double value_u = 0.62;
  panel_printf(p, label_u, lines.v(0), "%s", by_cut_off ? cut_off_merit_title : merit_title);
  // Kept in a named variable because the list below stores its address; it must outlive the loop.
  // It is const so that its pair has the same type as those pointing into the const m, which the
  // braced list needs.
  const std::string counted = std::to_string(s.merit.working_settings);
  int k = 1;
  for (const auto& [label, value] :
       {std::pair{forward_label, &m.forward_difference}, std::pair{back_label, &m.back_difference},
        std::pair{lead_label, &m.lead}, std::pair{slip_label, &m.largest_slip},
        std::pair{by_cut_off ? found_label : working_label, &counted}}) {
    // Printed through "%s", never as the format: working_label and found_label contain a bare
    // percent sign.
    panel_printf(p, label_u, lines.v(k), "%s", label);
    panel_printf(p, value_u, lines.v(k), "%s", value->c_str());
    ++k;
  }
}

// A figure at its setting in words, or a dash.
std::string figure_text(const char* format, const std::optional<FigureAtSetting>& f) {
  // The format must take two doubles, the value and then the angle: 1.234 at 25 in
  // difference_format gives "1.23 % at 25.0 deg".
  if (!f) return "-";
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, format, f->value, f->angle_deg);
  return text;
}

void draw_keys(NotchingScreen& s) {
  Panel& p = s.keys_panel;
  // Fills the space right of the figures of merit, which end at 0.60 across, and shares their
  // bottom edge and height; move the two together.
  draw_panel(p, 0.61, 0.295, 0.37, 0.195, white, dark_grey);  // white text
  draw_key_lines(p, text_lines(p, line_gap_px), key_lines, 0.04, 0.3);
}

}  // namespace

void mark_over_travel(const Panel& p, double u_right, double v, std::optional<double> over_travel) {
  if (over_travel && *over_travel > 0)
    panel_printf(p, u_right + panel_u_of_pixels(p, layout_px(1)), v, "%s", over_travel_mark);
}

void figure_right(const Panel& p, double u_right, double v, const char* format, std::optional<double> value) {
  text_right(p, u_right, v, format_figure(format, value).c_str());
}

// The white outline colour stays current, so the title is white too. Ends in normal text whatever
// was set before, so a caller using another size must set it again.
void draw_title_bar(Panel& p, const char* format, const std::string& engine_name) {
  draw_panel(p, 0.02, 0.93, 0.96, 0.06, white, red);
  set_large_text();
  panel_printf(p, 0.01, 0.8, format, engine_name.c_str());
  set_normal_text();
}

// The band goes down before the mark, and the row's own figures must follow this call or the band
// would cover them. Leaves the drawing colour blue.
void mark_pass_row(const Panel& p, double u, double du, double v, double pitch) {
  line_band(p, u, du, v, pitch, cyan);
  set_colour(blue);
  panel_printf(p, u, v, ">");
}

MeritTexts merit_texts(const FiguresOfMerit& m) {
  MeritTexts t;
  t.forward_difference = figure_text(difference_format, m.forward_cut_off_difference);
  t.back_difference = figure_text(difference_format, m.back_cut_off_difference);
  t.lead = "-";
  // Both ends of the range are needed; with either missing the dash stands.
  if (m.lead_min && m.lead_max) {
    char text[panel_text_buffer];
    // The range comes from the unrounded leads, so it can differ in the last digit from the two
    // printed: 0.1004 and 0.2006 give "0.100 to 0.201 (range 0.100)".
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
  // Set before the clear, which fills the screen with the current background colour.
  set_bk_colour(light_grey);
  clear_device();
  set_normal_text();
  draw_title_bar(screen.title_panel, title_format, screen.engine_name);
  // The places stack without overlap: plots up to 0.28, merit and keys from 0.295 to 0.49, table
  // from 0.50 to 0.92, title bar from 0.93. Changing one height means shifting its neighbours.
  draw_table(screen, {0.02, 0.5, 0.96, 0.42});
  draw_merit(screen, {0.02, 0.295, 0.58, 0.195});
  draw_keys(screen);
  draw_notching_plots(screen, PlotStrip{0.02, 0.03, 0.96, 0.25, 0.03});
  set_normal_text();
}
