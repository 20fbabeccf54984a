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
#include "display/key_lines.h"
#include "display/notching_drawing.h"
#include "panels/panel_layout.h"
#include "display/notching_plots.h"
#include "display/what_if_dimensions.h"
#include "display/what_if_picture.h"
#include "model/core/angles.h"
#include "panels/panel_text.h"
#include "graphics/device.h"

namespace {

// Margin left of the band behind the picked dimension, on the same 230-pixel scale as the columns
// below.
constexpr double marker_px = 2;

constexpr const char* title_format = " WHAT IF     Engine: %s";

// --- the dimensions --------------------------------------------------------
// Columns by pixels of the panel at 640 across (230 pixels).
constexpr double dims_px = 230;
constexpr double number_right_px = 16;
constexpr double name_left_px = 21;
constexpr double value_right_px = 160;
constexpr double was_right_px = 224;

// --- the table ---------------------------------------------------------------------------------
constexpr const char* range_format = "Settings %.1f to %.1f, step %.1f;  > the pass %.1f, equal leads %.1f";
constexpr const char* mid_gear_status = "The changed gear cannot be set at mid-gear: %s";
constexpr const char* reference_status =
    "No valve reference: at %.1f deg (equal leads) it locks at crank %d deg";
constexpr const char* hint_prefix = "Hint: ";
constexpr const char* faint_legend = "as it was";
constexpr const char* faint_legend_short = "was";

// --- figures of merit -------------------------------------------------------------
constexpr const char* merit_unknown = "FIGURES OF MERIT:  -  the gear does not assemble everywhere";
constexpr const char* forward_label = "Cut-off difference, forward";
constexpr const char* back_label = "Cut-off difference, back";
constexpr const char* lead_label = "Lead";
constexpr const char* slip_label = "Largest die slip";

// --- keys ----------------------------------------------------------------------------------------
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
    {"PgUp PgDn  < >", "scroll rows / columns"},
    {"Esc  M", "back, nothing kept"},
}};

// Values that differ by less than 0.0005 can print alike here, so whether a dimension counts as
// changed is asked of dimension_changed and not read from these texts.
std::string dimension_text(const GearModel& gear, int i) {
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, is_whole_number(i) ? "%.0f" : "%.3f", dimension_value(gear, i));
  return text;
}

void draw_dimensions(WhatIfScreen& s) {
  Panel& p = s.dims_panel;
  draw_panel(p, 0.02, 0.45, 0.36, 0.47, blue, white);  // blue text
  const TextLines lines = text_lines(p, line_gap_px);
  // Turns a column of the 230-pixel layout into a fraction of the panel: 160 becomes about 0.696,
  // whatever width the panel has on the device.
  auto at = [](double px) { return px / dims_px; };
  panel_printf(p, at(name_left_px), lines.v(0), "DIMENSIONS");
  text_right(p, at(value_right_px), lines.v(0), "value");
  text_right(p, at(was_right_px), lines.v(0), "was");

  for (int i = 0; i < dimension_count; ++i) {
    const double v = lines.v(i + 1);
    // The band is laid before the line's texts, which it would otherwise cover.
    if (i == s.selected) line_band(p, at(marker_px), at(dims_px - 2 * marker_px), v, lines.pitch, cyan);
    const bool changed = dimension_changed(s, i);
    set_colour(changed ? red : blue);
    char number[8];
    std::snprintf(number, sizeof number, "%d", i);
    text_right(p, at(number_right_px), v, number);
    panel_printf(p, at(name_left_px), v, "%s", what_if_names[static_cast<size_t>(i)]);
    text_right(p, at(value_right_px), v, dimension_text(s.gear, i).c_str());
    // The old value is shown for changed dimensions only, so an empty "was" column means the gear
    // is as it started.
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
  // A whole-number dimension goes to its next permitted value, so a step size and its power would
  // mean nothing here.
  if (is_whole_number(i))
    panel_printf(p, u, lines.v(2), "steps among its values");
  else
    panel_printf(p, u, lines.v(2), "step %g", dimension_step(i, s.original(), s.step_power[k]));

  if (with_field) {
    panel_printf(p, u, lines.v(3), "New value, or Enter alone:");
  } else if (!s.number_typed.empty()) {
    panel_printf(p, u, lines.v(3), "Dimension number %s_   Enter picks it", s.number_typed.c_str());
  }
  // White is put back after the yellow message because the count of changes is drawn after it.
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

// The status line says how far the trial came: the settings when it ran through, otherwise what
// stopped it. A hint, when there is one, follows as a second status line in its own colour.
void draw_table(WhatIfScreen& s) {
  Panel& p = s.table_panel;
  NotchingScreen& t = s.table;
  draw_panel(p, 0.39, 0.505, 0.59, 0.415, blue, white);
  // Without a pass angle the status line reads 0.0 for the pass.
  const double pass_deg = degrees_from_radians(t.pass_angle_rad.value_or(0));
  TableContent content;
  // Only a pointer is kept, so the table's lines must stay in place until draw_events_table is
  // done.
  content.lines = &t.lines;
  char text[panel_text_buffer];
  switch (s.trial.stop) {
    case TrialStop::none:
      std::snprintf(text, sizeof text, range_format, t.range.from_deg, t.range.to_deg, t.range.step_deg, pass_deg,
                    t.equal_lead_deg);
      content.status.push_back({text, blue});
      break;
    case TrialStop::mid_gear:
      std::snprintf(text, sizeof text, mid_gear_status, short_fault_text(s.trial.mid_gear_fault));
      content.status.push_back({text, red});
      break;
    case TrialStop::equal_leads:
      std::snprintf(text, sizeof text, reference_status, t.equal_lead_deg, s.trial.reference_lock.crank_angle_deg);
      content.status.push_back({text, red});
      break;
  }
  if (s.hint) content.status.push_back({hint_prefix + s.hint->sentence, magenta});
  draw_events_table(p, content, t.scroll);
}

// The figures of merit say something of every setting: with a setting that
// does not assemble (or no valve reference) they are not known.
bool merit_known(const WhatIfScreen& s) { return assembles_everywhere(s); }

// A figure at its setting, shorter than the notching table's ("deg" left
// out) so that before and after share a line.
std::string at_setting(const char* format, const std::optional<FigureAtSetting>& f) {
  // The format must take two doubles, the value first and then the setting: 1.25 at 20 degrees
  // with "%.2f %% at %.1f" gives "1.25 % at 20.0".
  if (!f) return "-";
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, format, f->value, f->angle_deg);
  return text;
}

std::string lead_range(const FiguresOfMerit& m) {
  if (!m.lead_min || !m.lead_max) return "-";
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, "%.3f to %.3f", m.lead_min->value, m.lead_max->value);
  return text;
}

// after less before with its sign, in the figure's decimals; a change that
// rounds to nothing reads without one.
std::string change_text(std::optional<double> before, std::optional<double> after, int decimals,
                        const char* prefix = "") {
  // A change needs both figures; the dash that stands for a missing one is given without the
  // prefix.
  if (!before || !after) return "-";
  const double change = *after - *before;
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, "%+.*f", decimals, change);
  std::string t = text;
  // The sign goes only when no digit from 1 to 9 was printed. With two decimals a change of -0.004
  // is printed as "-0.00" and becomes "0.00", while "-0.10" keeps its sign.
  if (t.find_first_not_of("+-0.") == std::string::npos) t.erase(0, 1);
  return prefix + t;
}

std::optional<double> value_of(const std::optional<FigureAtSetting>& f) {
  return f ? std::optional<double>(f->value) : std::nullopt;
}
// The lead is a range, so its change is taken between the widths of the two ranges: from 0.100 to
// 0.150 before and 0.110 to 0.130 after, the widths are 0.050 and 0.020, and the line reads "range
// -0.030".
std::optional<double> lead_spread(const FiguresOfMerit& m) {
  if (!m.lead_min || !m.lead_max) return std::nullopt;
  return m.lead_max->value - m.lead_min->value;
}

void draw_merit(WhatIfScreen& s) {
  Panel& p = s.merit_panel;
  draw_panel(p, 0.39, 0.368, 0.59, 0.127, red, white);  // red text
  const TextLines lines = text_lines(p, line_gap_px);
  // This speaks of the gear as it is now. The figures of the original gear are shown even when it
  // is false; only the new figures and the changes turn into dashes.
  const bool known = merit_known(s);
  constexpr double label_u = 0.02;
  panel_printf(p, label_u, lines.v(0), "%s", known ? merit_title : merit_unknown);

  const FiguresOfMerit& now = s.table.merit;
  if (s.gear == s.original()) {
    // Nothing changed: the notching table's figures, once.
    constexpr double value_u = 0.42;
    // Kept in a named variable because the loop below holds pointers to its strings, which must
    // live until the last line is drawn.
    const MeritTexts m = merit_texts(now);
    int k = 1;
    for (const auto& [label, value] : {std::pair{forward_label, &m.forward_difference},
                                       std::pair{back_label, &m.back_difference}, std::pair{lead_label, &m.lead},
                                       std::pair{slip_label, &m.largest_slip}}) {
      panel_printf(p, label_u, lines.v(k), "%s", label);
      panel_printf(p, value_u, lines.v(k), "%s", known ? value->c_str() : "-");
      ++k;
    }
    return;
  }
  // Changed: each figure as it was, an arrow, as it is, and the change.
  constexpr double before_right = 0.56;
  // The old figure ends at 0.56 and the new one at 0.81, both right-aligned, so the arrow between
  // them starts at the same place on every line however long the figures are.
  constexpr double arrow_u = 0.575;
  constexpr double after_right = 0.81;
  constexpr double change_right = 0.98;
  const FiguresOfMerit& was = s.original_merit;
  // Draws one line: the old figure and the arrow in blue, the label, the new figure and the change
  // in red. The colour is set again at the start because the line before may have left another.
  auto line = [&](int k, const char* label, const std::string& before, const std::string& after,
                  const std::string& change) {
    const double v = lines.v(k);
    set_colour(red);
    panel_printf(p, label_u, v, "%s", label);
    set_colour(blue);
    text_right(p, before_right, v, before.c_str());
    panel_printf(p, arrow_u, v, "->");
    set_colour(red);
    text_right(p, after_right, v, known ? after.c_str() : "-");
    text_right(p, change_right, v, known ? change.c_str() : "-");
  };
  constexpr const char* difference = "%.2f %% at %.1f";
  line(1, forward_label, at_setting(difference, was.forward_cut_off_difference),
       at_setting(difference, now.forward_cut_off_difference),
       change_text(value_of(was.forward_cut_off_difference), value_of(now.forward_cut_off_difference), 2));
  line(2, back_label, at_setting(difference, was.back_cut_off_difference),
       at_setting(difference, now.back_cut_off_difference),
       change_text(value_of(was.back_cut_off_difference), value_of(now.back_cut_off_difference), 2));
  // The prefix marks this change as one of the range's width, since neither end of the lead needs
  // to have moved by that amount.
  line(3, lead_label, lead_range(was), lead_range(now), change_text(lead_spread(was), lead_spread(now), 3, "range "));
  line(4, slip_label, at_setting("%.3f at %.1f", was.largest_die_slip), at_setting("%.3f at %.1f", now.largest_die_slip),
       change_text(value_of(was.largest_die_slip), value_of(now.largest_die_slip), 3));
  set_colour(red);
}

// The two lists share the same lines, the second starting at 0.42 of the panel's width, so the
// text of the left list has to end before that.
void draw_keys(WhatIfScreen& s) {
  Panel& p = s.keys_panel;
  draw_panel(p, 0.39, 0.01, 0.59, 0.13, white, dark_grey);  // white text
  const TextLines lines = text_lines(p, line_gap_px);
  draw_key_lines(p, lines, left_keys, 0.02, 0.17);
  draw_key_lines(p, lines, right_keys, 0.42, 0.63);
}

}  // namespace

// Draws the entry panel again with the prompt and gives back where the input field starts, so the
// prompt is on the screen before anything is typed.
ValueField draw_value_prompt(WhatIfScreen& s) {
  draw_entry(s, true);
  const TextLines lines = text_lines(s.entry_panel, line_gap_px);
  // The prompt's text and the 0.03 margin repeat those in draw_entry and must be changed together
  // with them, or the field would overlap the prompt or stand away from it. The width is measured
  // in the font now set, which has to be the one the prompt was drawn in.
  const double u =
      0.03 + panel_u_of_pixels(s.entry_panel, text_width("New value, or Enter alone:") + layout_px(6));
  set_colour(white);  // the field's text in the panel's outline colour
  return {u, lines.v(3)};
}

// Draws the whole screen afresh from the state in s and reads no key, so it can be called after
// any change. The background colour is set before the device is cleared, because clearing fills
// the screen with it.
void draw_what_if_screen(WhatIfScreen& s) {
  set_bk_colour(light_grey);
  clear_device();
  set_normal_text();
  draw_title_bar(s.title_panel, title_format, s.table.engine_name);
  draw_dimensions(s);
  // Without a pass angle the gear is pictured at 0, whereas the plots below leave their pass
  // setting unset. The last argument tells whether the gear differs from the original.
  draw_gear_picture(s.picture_panel, s.table.pass_angle_rad.value_or(0), s.original_pose, s.pose,
                    !(s.gear == s.original()));
  draw_entry(s, false);
  draw_table(s);
  draw_merit(s);
  GearPlots plots;
  plots.gears.push_back({s.table.rows, nullptr});
  // The original gear's rows are added second, and only when the gear has changed; otherwise the
  // same curves would be plotted twice.
  if (!(s.gear == s.original())) plots.gears.push_back({s.original_rows, nullptr});
  plots.faint_legend = faint_legend;
  plots.faint_legend_short = faint_legend_short;
  if (s.table.pass_angle_rad) plots.pass_deg = degrees_from_radians(*s.table.pass_angle_rad);
  // The strip fills the space between the keys and the figures of merit: the keys end at 0.01 +
  // 0.13 = 0.14, the plots run from 0.15 to 0.358, and the figures start at 0.368. Changing one of
  // these heights means moving its neighbours.
  draw_gear_plots(s.table.plot_panels, PlotStrip{0.39, 0.15, 0.59, 0.208, 0.01}, plots);
  draw_keys(s);
  set_normal_text();
}
