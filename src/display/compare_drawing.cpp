// Drawing the compare screen. The figures are written as --compare writes
// them (the dimensions with six decimals, the figures of merit with the
// setting where each occurs), so the screen and the command read alike;
// the table is the notching table's (events_table.h) with both engines'
// lines, each tagged 1 or 2 and in its engine's colour.
#include "display/compare_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "display/display_text.h"
#include "display/key_lines.h"
#include "display/figure_text.h"
#include "display/notching_drawing.h"
#include "display/notching_plots.h"
#include "graphics/device.h"
#include "model/core/angles.h"
#include "model/core/gear_dimensions.h"
#include "panels/panel_layout.h"
#include "panels/panel_text.h"

namespace {

constexpr const char* title_format = " COMPARE     Engine: %s";
constexpr double marker_px = 2;
constexpr int16_t first_colour = blue;
constexpr int16_t second_colour = magenta;

// The pattern must take exactly one double. A result longer than 63 characters is cut, not
// overrun.
std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}


// The keys in the panel, the keys' column then what they do (what_u
// across, a fraction of the panel), and the last notice under them.
void draw_keys(Panel& p, double width, double what_u, const KeyLine* keys, size_t count, const std::string& message) {
  draw_panel(p, 0.02, 0.01, width, 0.19, white, dark_grey);  // white text
  const TextLines lines = text_lines(p, line_gap_px);
  constexpr double keys_u = 0.04;
  draw_key_lines(p, lines, std::span<const KeyLine>(keys, count), keys_u, what_u);
  if (message.empty()) return;
  set_colour(yellow);
  // The message keeps the keys' margin on both sides: 1 - 2 * 0.04 leaves 0.92 of the panel's
  // width.
  const std::vector<std::string> words = wrapped_lines(p, message, 1 - 2 * keys_u);
  for (size_t m = 0; m < words.size() && m < 2; ++m)
    panel_printf(p, keys_u, lines.v(static_cast<int>(count + m)), "%s", words[m].c_str());
  set_colour(white);
}

// --- the pick ------------------------------------------------------------------------------------

constexpr const char* pass_engine_note = "the pass's engine as stored";

constexpr KeyLine pick_keys[] = {
    {"Up  Dn", "pick an engine"},
    {"PgUp  PgDn", "a page of names"},
    {"Enter", "compare with it"},
    {"Esc  M", "back to the notching table"},
};

// Draws the list and settles its window on the way. How many names fit depends on how many lines
// the text above them wrapped to, so visible_names and first_listed are worked out here and
// written back to the screen's state.
void draw_pick(CompareScreen& s) {
  Panel& p = s.list_panel;
  draw_panel(p, 0.02, 0.21, 0.96, 0.71, blue, white);
  const TextLines lines = text_lines(p, line_gap_px);
  const double u = panel_u_of_pixels(p, layout_px(marker_px + 4));
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, "COMPARE \"%s\" WITH A STORED ENGINE", s.first_name.c_str());
  panel_printf(p, u, lines.v(0), "%s", text);
  std::snprintf(text, sizeof text,
                "Each is evaluated as --compare evaluates it: its own mid-gear, equal leads at %.1f deg.",
                s.equal_lead_deg);
  // k is the next free line from here on. Each wrapped piece moves it down, and the names start
  // wherever it ends up.
  int k = 1;
  for (const std::string& line : wrapped_lines(p, text, 1 - 2 * u))
    panel_printf(p, u, lines.v(k++), "%s", line.c_str());
  ++k;
  // A read failure is tested first, so that an unreadable file is not reported as one with no
  // engines in it.
  if (!s.read_failure.empty()) {
    set_colour(red);
    for (const std::string& line : wrapped_lines(p, "The record file cannot be read: " + s.read_failure, 1 - 2 * u))
      panel_printf(p, u, lines.v(k++), "%s", line.c_str());
  } else if (s.stored.empty()) {
    set_colour(red);
    panel_printf(p, u, lines.v(k++), "No engine is stored.");
  }
  const int count = static_cast<int>(s.stored.size());
  // The names fill what lies below, a line kept at the bottom for the count.
  const double bottom = lines.pitch * 1.2;
  // Counts the names whose lines stay at least one pitch above the count line. With the first name
  // at 0.70, a pitch of 0.05 and bottom at 0.06, (0.70 - 0.06 - 0.05) / 0.05 is 11.8, so 11 + 1 =
  // 12 names fit.
  const double fitting = std::floor((lines.v(k) - bottom - lines.pitch) / lines.pitch) + 1;
  // A pitch of zero would make the figure infinite or not a number, which must not be cast to int.
  // The clamp keeps the cast in range and leaves at least one name where there is no room.
  s.visible_names = std::isfinite(fitting) ? static_cast<int>(std::clamp(fitting, 1.0, 1000.0)) : 1;
  // The window moves only as far as it must to hold the pick, and needs visible_names settled
  // first. With 12 visible from name 0, picking name 12 moves the start to 12 - 12 + 1 = 1. The
  // max keeps the clamp's upper bound at 0 for an empty list.
  s.first_listed = std::clamp(s.first_listed, 0, std::max(0, count - 1));
  if (s.picked >= s.first_listed + s.visible_names) s.first_listed = s.picked - s.visible_names + 1;
  if (s.picked < s.first_listed) s.first_listed = s.picked;
  const int last = std::min(count, s.first_listed + s.visible_names);
  for (int j = s.first_listed; j < last; ++j) {
    const double v = lines.v(k + j - s.first_listed);
    // The band goes down before the name, which would otherwise be painted over.
    if (j == s.picked) line_band(p, u, 0.5, v, lines.pitch, cyan);
    set_colour(blue);
    const std::string name = record_name(s.stored[static_cast<size_t>(j)]);
    const double name_u = u + panel_u_of_pixels(p, layout_px(6));
    panel_printf(p, name_u, v, "%s", name.c_str());
    if (name == s.first_name) {
      // The stored record of the pass's engine: the pass may have changed it.
      set_colour(dark_grey);
      panel_printf(p, name_u + panel_u_of_pixels(p, text_width(name.c_str()) + layout_px(12)), v, "%s",
                   pass_engine_note);
    }
  }
  // Shown only when some names are out of sight. The positions count from 1: a start of 1 with 12
  // visible of 30 reads "Names 2-13 of 30".
  if (count > s.visible_names) {
    set_colour(blue);
    std::snprintf(text, sizeof text, "Names %d-%d of %d", s.first_listed + 1, last, count);
    panel_printf(p, u, bottom, "%s", text);
  }
  draw_keys(s.keys_panel, 0.96, 0.14, pick_keys, std::size(pick_keys), s.message);
}

// --- the comparison -------------------------------------------------------------------------------

// Columns by pixels of the panel at 640 across (230 pixels).
constexpr double dims_px = 230;
constexpr double mark_px = 3;
constexpr double number_right_px = 20;
constexpr double name_left_px = 24;
// The value columns are given by their right edges, so figures with the same number of decimals
// line up. The first ends at 162 / 230, about 0.70 of the panel, which leaves 64 pixels for the
// second.
constexpr double first_right_px = 162;
constexpr double second_right_px = 226;

void draw_dimensions(CompareScreen& s) {
  Panel& p = s.dims_panel;
  draw_panel(p, 0.02, 0.425, 0.36, 0.495, blue, white);
  const TextLines lines = text_lines(p, line_gap_px);
  // Turns a column's pixel position into a fraction of the panel, so the columns keep their
  // proportions at other screen widths.
  auto at = [](double px) { return px / dims_px; };
  panel_printf(p, at(name_left_px), lines.v(0), "DIMENSIONS  * differ");
  set_colour(first_colour);
  text_right(p, at(first_right_px), lines.v(0), "1");
  set_colour(second_colour);
  text_right(p, at(second_right_px), lines.v(0), "2");
  const std::array<bool, dimension_count>& differs = s.comparison.differs;
  // Dimension i stands on line i + 1, under the heading. The whole row turns red where the engines
  // differ, and the star says the same without relying on colour.
  for (int i = 0; i < dimension_count; ++i) {
    const double v = lines.v(i + 1);
    const bool differ = differs[static_cast<size_t>(i)];
    set_colour(differ ? red : blue);
    if (differ) panel_printf(p, at(mark_px), v, "*");
    text_right(p, at(number_right_px), v, std::to_string(i).c_str());
    panel_printf(p, at(name_left_px), v, "%s", dimension_short_names[static_cast<size_t>(i)]);
    text_right(p, at(first_right_px), v, compared_value_text(i, dimension_value(s.first_gear, i)).c_str());
    text_right(p, at(second_right_px), v, compared_value_text(i, dimension_value(s.second_gear, i)).c_str());
  }
  // A gear that cannot be set at mid-gear has no mid-gear: a dash, never
  // the angle its trial was left at.
  auto mid_gear = [&](size_t e) -> std::optional<double> {
    const GearTrial& t = s.comparison.gears[e].trial;
    if (t.stop == TrialStop::mid_gear) return std::nullopt;
    return degrees_from_radians(t.input.mid_gear_angle);
  };
  const std::optional<double> a = mid_gear(0), b = mid_gear(1);
  const double v = lines.v(dimension_count + 1);
  // The unrounded angles are compared, so 12.3401 and 12.3404 are marked although both print as
  // 12.340. An engine without a mid-gear differs from one that has it; two without are equal and
  // get no star.
  set_colour(a != b ? red : blue);
  if (a != b) panel_printf(p, at(mark_px), v, "*");
  panel_printf(p, at(name_left_px), v, "Mid-gear, deg");
  text_right(p, at(first_right_px), v, format_figure("%.3f", a).c_str());
  text_right(p, at(second_right_px), v, format_figure("%.3f", b).c_str());
  set_colour(blue);
}

// What is set against what, in lines that fit the panel (a line with no
// room left is not drawn).
void draw_engines(CompareScreen& s) {
  Panel& p = s.engines_panel;
  draw_panel(p, 0.02, 0.21, 0.36, 0.205, blue, white);
  const TextLines lines = text_lines(p, line_gap_px);
  // The panel's height in screen rows, needed to turn the text height into a fraction of the
  // panel. The test in the next line avoids dividing by zero when there are none.
  const double panel_rows = static_cast<double>(screen_max_y()) * p.height;
  const double room = panel_rows > 0 ? 1 - (text_height("H") * 1.5) / panel_rows : 0;
  // The number of lines that stay at least one and a half text heights above the panel's foot.
  // With the top line at 0.92, a pitch of 0.1 and a foot margin of 0.12, the quotient is 8.0 and a
  // ninth line still just fits; a slightly larger margin gives eight.
  const int most = std::max(0, static_cast<int>(std::floor((lines.top - (1 - room)) / lines.pitch)) + 1);
  const double u = 0.03;
  int k = 0;
  // Writes a text on as many lines as it needs from k on. k advances only for a line that is
  // drawn, so it never passes most, and whatever comes after a full panel is dropped without a
  // message.
  auto say = [&](const std::string& text, int16_t colour, double indent = 0) {
    set_colour(colour);
    for (const std::string& line : wrapped_lines(p, text, 1 - 2 * u - indent))
      if (k < most) panel_printf(p, u + indent, lines.v(k++), "%s", line.c_str());
  };
  // Both names are indented by the same amount, so they start at the same place after their
  // numbers.
  const double tag = panel_u_of_pixels(p, text_width("2") + layout_px(6));
  for (const auto& [number, name, colour] :
       {std::tuple{"1", &s.first_name, first_colour}, std::tuple{"2", &s.second_name, second_colour}}) {
    // The number is printed directly and not through say, so the room has to be checked here as
    // well. It does not advance k, which puts the first line of the name beside it.
    if (k >= most) break;
    set_colour(colour);
    panel_printf(p, u, lines.v(k), "%s", number);
    say(*name, colour, tag);
  }
  say("1 the pass's gear, 2 as stored.", blue);
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, "Each from its own mid-gear, equal leads at %.1f deg.", s.equal_lead_deg);
  say(text, blue);
  if (s.basis == ComparisonBasis::cut_off)
    std::snprintf(text, sizeof text, "By cut-off: 15, 20, ..., 75 %%, found from %.1f to %.1f deg.", s.range.from_deg,
                  s.range.to_deg);
  else
    std::snprintf(text, sizeof text, "By setting: %.1f to %.1f deg, step %.1f.", s.range.from_deg, s.range.to_deg,
                  s.range.step_deg);
  say(text, blue);
  say("Plots: 1 solid, 2 faint.", blue);
}

// A figure at its setting as --compare writes it.
std::string at_setting(const std::optional<FigureAtSetting>& f, const char* pattern, const char* unit) {
  // A missing figure is a bare dash, with neither unit nor setting. Otherwise 1.254 at -20 with
  // the unit " %" reads "1.25 % at -20.0 deg". The unit is joined on after the formatting, so its
  // percent sign needs no doubling.
  if (!f) return "-";
  return format(pattern, f->value) + unit + " at " + format("%.1f", f->angle_deg) + " deg";
}

std::string lead_text(const FiguresOfMerit& m) {
  // The range needs both ends, so one missing end gives a dash for the whole. The settings of the
  // two ends are left out here: 0.125 and 0.25 read "0.125 to 0.250".
  if (!m.lead_min || !m.lead_max) return "-";
  return format("%.3f", m.lead_min->value) + " to " + format("%.3f", m.lead_max->value);
}

void draw_merit(CompareScreen& s) {
  Panel& p = s.merit_panel;
  draw_panel(p, 0.39, 0.775, 0.59, 0.145, red, white);  // red text
  const TextLines lines = text_lines(p, line_gap_px);
  constexpr double label_u = 0.02;
  constexpr double first_u = 0.42;
  constexpr double second_u = 0.71;
  panel_printf(p, label_u, lines.v(0), "FIGURES OF MERIT");
  set_colour(first_colour);
  panel_printf(p, first_u, lines.v(0), "1");
  set_colour(second_colour);
  panel_printf(p, second_u, lines.v(0), "2");
  const FiguresOfMerit& a = s.comparison.gears[0].merit;
  const FiguresOfMerit& b = s.comparison.gears[1].merit;
  int k = 1;
  // Each call fills the next line under the heading, so the order of the calls is the order on the
  // screen. The colour is set before each part because the label and the two engines have their
  // own.
  auto line = [&](const char* label, const std::string& first, const std::string& second) {
    const double v = lines.v(k++);
    set_colour(red);
    panel_printf(p, label_u, v, "%s", label);
    set_colour(first_colour);
    panel_printf(p, first_u, v, "%s", first.c_str());
    set_colour(second_colour);
    panel_printf(p, second_u, v, "%s", second.c_str());
  };
  // The same count is shown on either basis; only its label changes, since a row stands for a
  // cut-off in one case and a setting in the other.
  line(s.basis == ComparisonBasis::cut_off ? "Rows found by cut-off" : "Working settings",
       std::to_string(a.working_settings), std::to_string(b.working_settings));
  line("Cut-off difference, forward gear", at_setting(a.forward_cut_off_difference, "%.2f", " %"),
       at_setting(b.forward_cut_off_difference, "%.2f", " %"));
  line("Cut-off difference, back gear", at_setting(a.back_cut_off_difference, "%.2f", " %"),
       at_setting(b.back_cut_off_difference, "%.2f", " %"));
  line("Lead", lead_text(a), lead_text(b));
  line("Largest die slip", at_setting(a.largest_die_slip, "%.3f", ""), at_setting(b.largest_die_slip, "%.3f", ""));
  set_colour(red);
}

void draw_rows(CompareScreen& s) {
  Panel& p = s.table_panel;
  draw_panel(p, 0.39, 0.01, 0.59, 0.755, blue, white);
  TableContent content;
  // The table gets a pointer to the screen's own lines, not a copy, so they must stay unchanged
  // while it is drawn.
  content.lines = &s.lines;
  content.by_cut_off = s.basis == ComparisonBasis::cut_off;
  content.engine_tags = true;
  content.status.push_back({"1 " + s.first_name, first_colour});
  content.status.push_back({"2 " + s.second_name, second_colour});
  for (int e = 0; e < 2; ++e) {
    // An empty text means the gear has no failure to report. The index runs from 0, the engine
    // numbers on the screen from 1.
    const std::string failure = compared_gear_failure(s, e);
    if (!failure.empty()) content.status.push_back({"Engine " + std::to_string(e + 1) + ": " + failure, red, true});
  }
  draw_events_table(p, content, s.scroll);
}

void draw_plots(CompareScreen& s) {
  GearPlots plots;
  // The order matters: engine 1 goes in first and engine 2 second, matching the legend given below
  // for the faint curves.
  for (size_t e = 0; e < 2; ++e) plots.gears.push_back({s.plot_rows[e], &s.curves[e]});
  plots.faint_legend = "engine 2";
  plots.faint_legend_short = "2";
  plots.by_cut_off = s.basis == ComparisonBasis::cut_off;
  // The same rectangle as the table's panel in draw_rows, so the plots and the rows take each
  // other's place. A change to one must be made to the other.
  draw_gear_plots(s.plot_panels, PlotStrip{0.39, 0.01, 0.59, 0.755, 0.01, true}, plots);
}

constexpr KeyLine compare_keys[] = {
    {"B", "basis: by setting / by cut-off"}, {"P", "the plots / the rows"},
    {"PgUp  PgDn", "scroll the rows"},       {"<  >", "scroll the columns"},
    {"C", "compare with another engine"},    {"Esc  M", "back to the notching table"},
};

// The panels fill two columns without overlapping: keys, engines and dimensions on the left up to
// 0.38, the rows or plots and the merit figures on the right from 0.39. A panel made taller or
// wider has to take the room from its neighbour.
void draw_comparison(CompareScreen& s) {
  draw_dimensions(s);
  draw_engines(s);
  draw_merit(s);
  if (s.show_plots)
    draw_plots(s);
  else
    draw_rows(s);
  draw_keys(s.keys_panel, 0.36, 0.3, compare_keys, std::size(compare_keys), s.message);
}

}  // namespace

std::string compared_value_text(int dimension, double value) {
  // The dimension's index decides the form, not the value: a whole-number dimension of -1 reads
  // "-1", while any other dimension of 2 reads "2.000000".
  return format(is_whole_number(dimension) ? "%.0f" : "%.6f", value);
}

// Redraws the whole screen from the state, whichever stage it is in, so nothing from the other
// stage is left behind. Normal text is set at both ends, so a text style does not carry into this
// screen or out of it.
void draw_compare_screen(CompareScreen& s) {
  set_bk_colour(light_grey);
  clear_device();
  set_normal_text();
  draw_title_bar(s.title_panel, title_format, s.first_name);
  if (s.stage == CompareStage::pick)
    draw_pick(s);
  else
    draw_comparison(s);
  set_normal_text();
}
