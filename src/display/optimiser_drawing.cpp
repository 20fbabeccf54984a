// Drawing the optimiser's screen. The set-up and the running search share
// one layout: the dimensions with their bounds (and the best so far while
// it runs), the search and its constraints, the entry panel, the progress
// and the keys. The result has its own: the dimensions before and after,
// the figures and constraints before and after, and both tables side by
// side. Lines are a text height apart, worked out from the font in use,
// and columns are fractions of their panel, so the screen keeps its
// layout at any size.
#include "display/optimiser_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/figures_of_merit.h"
#include "display/display_text.h"
#include "display/key_lines.h"
#include "display/events_table.h"
#include "display/figure_text.h"
#include "display/notching_drawing.h"
#include "display/what_if_dimensions.h"
#include "graphics/device.h"
#include "panels/panel_layout.h"
#include "panels/panel_text.h"

namespace {

// The margin, in layout pixels, kept at the sides by the selection band and by the rule in the
// result tables.
constexpr double marker_px = 2;
constexpr const char* title_format = " OPTIMISER     Engine: %s";


// --- figures in words ------------------------------------------------------------

// A dimension's value with as many decimals as a screen column has room
// for: four below 1000, two above (a full-size engine in millimetres).
std::string value_text(int dimension, double value) {
  // The size is judged by magnitude, so negative values follow the same rule: 12.5 gives "12.5000"
  // and 1234.5 gives "1234.50". Dimensions that are whole numbers get no decimals at any size.
  char text[panel_text_buffer];
  if (is_whole_number(dimension))
    std::snprintf(text, sizeof text, "%.0f", value);
  else
    std::snprintf(text, sizeof text, std::fabs(value) < 1000 ? "%.4f" : "%.2f", value);
  return text;
}

std::string percent_text(const std::optional<double>& value) {
  return format_figure("%.2f %%", value);
}

std::string goal_text(const GearEvaluation& e) { return percent_text(e.goal()); }

// The format is given the value and then the angle. A format with one conversion, such as "%.3f",
// prints the value alone, as printf ignores arguments left over; one that uses both must take them
// in this order.
std::string at_setting_text(const char* format, const std::optional<FigureAtSetting>& f) {
  if (!f) return "-";
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, format, f->value, f->angle_deg);
  return text;
}

std::string lead_range_text(const FiguresOfMerit& m) {
  // The range needs both ends, so one missing lead gives the dash for the whole text.
  if (!m.lead_min || !m.lead_max) return "-";
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, "%.3f to %.3f", m.lead_min->value, m.lead_max->value);
  return text;
}

std::string slip_rule_text(const OptimiserScreen& s) {
  char text[panel_text_buffer];
  // The gear's own slip is read from the figures of the starting gear, which may have none; the
  // text then says so instead of showing a number.
  switch (s.slip_rule) {
    case SlipRule::start:
      if (s.start_figures.merit.largest_die_slip) {
        std::snprintf(text, sizeof text, "Die slip at most %.3f (the gear's own)",
                      s.start_figures.merit.largest_die_slip->value);
        return text;
      }
      return "Die slip: the gear's own (none found)";
    case SlipRule::given:
      std::snprintf(text, sizeof text, "Die slip at most %.3f", s.slip_limit);
      return text;
    case SlipRule::none:
      break;
  }
  return "Die slip: no limit";
}

// Used for the set-up's band and again for the band in the result's constraints, so both screens
// word it alike.
std::string lead_band_text(const std::optional<LeadBand>& band) {
  if (!band) return "Lead band: none";
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, "Leads within %.3f to %.3f", band->low, band->high);
  return text;
}

std::string full_cut_off_text(const std::optional<double>& percent) {
  if (!percent) return "Full-gear cut-off: no limit";
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, "Full-gear cut-off at least %.1f %%", *percent);
  return text;
}

// --- the dimensions ----------------------------------------------------------------
// Columns by pixels of the panel at 640 across.
constexpr double set_up_dims_px = 371;
// The result's panel is 0.42 of the screen wide, and 0.42 x 640 is 268.8, hence 269. The set-up's
// 0.58 gives 371 in the same way. A new width in draw_panel needs a new figure here, or the
// columns drift.
constexpr double result_dims_px = 269;
// Numbers end at 16, the star stands at 20 and names begin at 28, so a two-digit number and its
// star fit to the left of the name.
constexpr double number_right_px = 16;
constexpr double mark_px = 20;
constexpr double name_left_px = 28;

// Right edges rather than left ones, so that figures of different lengths line up at their last
// digit.
struct DimsColumns {
  double width_px;
  std::array<double, 4> right_px;  // value, low, high, best (set-up); before, after (result)
};
constexpr DimsColumns set_up_columns{set_up_dims_px, {172, 230, 290, 364}};
// The two zeros fill the array and are not read: the result draws only its before and after
// columns.
constexpr DimsColumns result_columns{result_dims_px, {186, 262, 0, 0}};

void draw_set_up_dimensions(OptimiserScreen& s) {
  Panel& p = s.dims_panel;
  draw_panel(p, 0.02, 0.45, 0.58, 0.47, blue, white);
  const TextLines lines = text_lines(p, line_gap_px);
  // Turns a column's layout pixels into the fraction of the panel that the text calls take: 172 of
  // 371 is about 0.46.
  auto at = [](double px) { return px / set_up_columns.width_px; };
  const bool running = s.stage == OptimiserStage::running;
  panel_printf(p, at(name_left_px), lines.v(0), "DIMENSIONS  * varied");
  text_right(p, at(set_up_columns.right_px[0]), lines.v(0), "now");
  text_right(p, at(set_up_columns.right_px[1]), lines.v(0), "low");
  text_right(p, at(set_up_columns.right_px[2]), lines.v(0), "high");
  if (running) text_right(p, at(set_up_columns.right_px[3]), lines.v(0), "best");

  // This index moves on only at the end of a varied row, as the others leave the loop body early.
  // With dimensions 0 and 2 varied, best_values[1] belongs to dimension 2.
  size_t best = 0;  // the best values come in the varied dimensions' order
  for (int i = 0; i < dimension_count; ++i) {
    const size_t k = static_cast<size_t>(i);
    const double v = lines.v(i + 1);
    // The band goes down before the row's text, which would otherwise be painted over. It is left
    // out during the search, when there is nothing to pick.
    if (i == s.selected && !running)
      line_band(p, at(marker_px), at(set_up_columns.width_px - 2 * marker_px), v, lines.pitch, cyan);
    const bool varied = s.varied[k];
    set_colour(varied ? blue : dark_grey);
    char number[8];
    std::snprintf(number, sizeof number, "%d", i);
    text_right(p, at(number_right_px), v, number);
    if (varied) panel_printf(p, at(mark_px), v, "*");
    panel_printf(p, at(name_left_px), v, "%s", what_if_names[k]);
    text_right(p, at(set_up_columns.right_px[0]), v, value_text(i, dimension_value(s.start, i)).c_str());
    if (!varied) continue;
    const DimensionBounds b = screen_bounds(s, i);
    // The colour set here holds for both bounds, as typed_bounds has one flag for the pair.
    set_colour(s.typed_bounds[k] ? magenta : blue);
    text_right(p, at(set_up_columns.right_px[1]), v, value_text(i, b.low).c_str());
    text_right(p, at(set_up_columns.right_px[2]), v, value_text(i, b.high).c_str());
    // The size is tested because a progress report can hold fewer values than there are varied
    // dimensions, as before the first best is known; the column is then blank.
    if (running && best < s.progress.best_values.size()) {
      const double value = s.progress.best_values[best];
      // Red marks a value that differs at all from the starting gear's, even by less than the
      // decimals show.
      set_colour(value != dimension_value(s.start, i) ? red : blue);
      text_right(p, at(set_up_columns.right_px[3]), v, value_text(i, value).c_str());
    }
    ++best;
  }
  set_colour(blue);
}

// Reads s.result without a test; draw_optimiser_screen comes here only when there is one.
void draw_result_dimensions(OptimiserScreen& s) {
  Panel& p = s.dims_panel;
  draw_panel(p, 0.02, 0.45, 0.42, 0.47, blue, white);
  const TextLines lines = text_lines(p, line_gap_px);
  auto at = [](double px) { return px / result_columns.width_px; };
  panel_printf(p, at(name_left_px), lines.v(0), "DIMENSIONS");
  text_right(p, at(result_columns.right_px[0]), lines.v(0), "before");
  text_right(p, at(result_columns.right_px[1]), lines.v(0), "after");
  const GearModel& after = s.result->after.gear;
  for (int i = 0; i < dimension_count; ++i) {
    const size_t k = static_cast<size_t>(i);
    const double v = lines.v(i + 1);
    const bool moved = dimension_moved(s, i);
    // A moved dimension is red whether or not it was varied; the star still tells which ones the
    // search was free to change.
    set_colour(moved ? red : s.varied[k] ? blue : dark_grey);
    char number[8];
    std::snprintf(number, sizeof number, "%d", i);
    text_right(p, at(number_right_px), v, number);
    if (s.varied[k]) panel_printf(p, at(mark_px), v, "*");
    panel_printf(p, at(name_left_px), v, "%s", what_if_names[k]);
    text_right(p, at(result_columns.right_px[0]), v, value_text(i, dimension_value(s.start, i)).c_str());
    text_right(p, at(result_columns.right_px[1]), v, value_text(i, dimension_value(after, i)).c_str());
  }
  set_colour(blue);
}

// --- the search and its constraints ----------------------------------------------------

void draw_search(OptimiserScreen& s) {
  Panel& p = s.search_panel;
  draw_panel(p, 0.61, 0.45, 0.37, 0.47, red, white);  // red text
  const TextLines lines = text_lines(p, line_gap_px);
  constexpr double u = 0.03;
  int k = 0;
  // Each call takes the next line down, so a line added above moves the rest, and the wrapped
  // bounds rule at the end uses what room is left.
  auto line = [&](const std::string& text) { panel_printf(p, u, lines.v(k++), "%s", text.c_str()); };
  line("THE SEARCH");
  set_colour(blue);
  line("Goal: the largest cut-off difference,");
  line("  forward or back, over the settings");
  line("  with cut-off 15 to 75 %");
  line("The gear now: " + goal_text(s.start_figures));
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, "Settings %.1f to %.1f, step %.1f", s.range.from_deg, s.range.to_deg,
                s.range.step_deg);
  line(text);
  std::snprintf(text, sizeof text, "Equal leads at %.1f deg;  seed %llu", s.equal_lead_deg,
                static_cast<unsigned long long>(s.seed));
  line(text);
  set_colour(red);
  line("CONSTRAINTS");
  set_colour(blue);
  line("Every setting assembles (always)");
  line(slip_rule_text(s));
  line(lead_band_text(s.lead_band));
  line(full_cut_off_text(s.full_cut_off_pct));
  set_colour(red);
  line("BOUNDS BY RULE  (typed: magenta)");
  set_colour(blue);
  // The wrapping width is the panel less the left margin u on both sides, 0.94 of it, so the text
  // ends as far from the edge as it begins.
  for (const std::string& w : wrapped_lines(p, default_bounds_rule(s.start), 1 - 2 * u)) line(w);
}

// --- the entry panel ----------------------------------------------------------------------

const char* prompt_text(OptimiserPrompt prompt) {
  // There is no default, so a compiler that checks enum switches can point out a new prompt
  // without words. The empty string after it covers values outside the enumeration.
  switch (prompt) {
    case OptimiserPrompt::low_bound:
      return "Low bound, or Enter alone:";
    case OptimiserPrompt::high_bound:
      return "High bound, or Enter alone:";
    case OptimiserPrompt::slip_limit:
      return "Die slip at most, or Enter alone (its own):";
    case OptimiserPrompt::lead_low:
      return "Lowest lead, or Enter alone (no band):";
    case OptimiserPrompt::lead_high:
      return "Highest lead, or Enter alone (no band):";
    case OptimiserPrompt::full_cut_off:
      return "Full-gear cut-off %, or Enter alone (none):";
  }
  return "";
}

void draw_entry(OptimiserScreen& s, const OptimiserPrompt* prompt) {
  Panel& p = s.entry_panel;
  draw_panel(p, 0.02, 0.14, 0.58, 0.30, white, red);  // white text, as the edit panels
  const TextLines lines = text_lines(p, line_gap_px);
  constexpr double u = 0.03;
  const int i = s.selected;
  const size_t k = static_cast<size_t>(i);
  panel_printf(p, u, lines.v(0), "Dimension %d: %s   %s", i, what_if_names[k],
               s.varied[k] ? "varied" : "not varied");
  if (s.varied[k]) {
    const DimensionBounds b = screen_bounds(s, i);
    panel_printf(p, u, lines.v(1), "now %s   bounds %s to %s (%s)", value_text(i, dimension_value(s.start, i)).c_str(),
                 value_text(i, b.low).c_str(), value_text(i, b.high).c_str(), s.typed_bounds[k] ? "typed" : "rule");
  } else {
    panel_printf(p, u, lines.v(1), "now %s", value_text(i, dimension_value(s.start, i)).c_str());
  }
  if (prompt != nullptr) {
    panel_printf(p, u, lines.v(3), "%s", prompt_text(*prompt));
  } else if (!s.number_typed.empty()) {
    panel_printf(p, u, lines.v(3), "Dimension number %s_   Enter varies it or not", s.number_typed.c_str());
  }
  if (!s.message.empty()) {
    set_colour(yellow);
    const std::vector<std::string> message = wrapped_lines(p, s.message, 1 - 2 * u);
    for (size_t m = 0; m < message.size() && m < 3; ++m)
      panel_printf(p, u, lines.v(5 + static_cast<int>(m)), "%s", message[m].c_str());
    set_colour(white);
  }
  const int n = static_cast<int>(std::count(s.varied.begin(), s.varied.end(), true));
  panel_printf(p, u, lines.v(9), "%d dimension%s varied", n, n == 1 ? "" : "s");
}

// --- the progress ---------------------------------------------------------------------------

void draw_progress(OptimiserScreen& s) {
  Panel& p = s.progress_panel;
  draw_panel(p, 0.61, 0.14, 0.37, 0.30, blue, white);
  const TextLines lines = text_lines(p, line_gap_px);
  constexpr double u = 0.03;
  // Before the search there are no figures to show, so the panel explains how to start and stop
  // one instead.
  if (s.stage != OptimiserStage::running) {
    panel_printf(p, u, lines.v(0), "PROGRESS");
    panel_printf(p, u, lines.v(2), "G starts the search; any key");
    panel_printf(p, u, lines.v(3), "stops it with the best so far.");
    return;
  }
  const OptimiseProgress& g = s.progress;
  set_colour(red);
  panel_printf(p, u, lines.v(0), "SEARCHING");
  // The bar: the share of the most evaluations done, held to the bar.
  const double done = g.most_evaluations > 0
                          ? std::clamp(static_cast<double>(g.evaluations) / static_cast<double>(g.most_evaluations), 0.0, 1.0)
                          : 0.0;
  const double bar_top = lines.v(1) - lines.pitch * 0.1;
  const double bar_height = lines.pitch * 0.9;
  panel_bar(p, u, bar_top - bar_height, 1 - 2 * u, bar_height, light_grey);
  // The green part is laid over the grey track and left out at zero, so no sliver shows before the
  // first evaluation.
  if (done > 0) panel_bar(p, u, bar_top - bar_height, (1 - 2 * u) * done, bar_height, green);
  set_colour(blue);
  // The most evaluations stay at zero until the search has reported them; the count is then
  // replaced by words, as the share above is by zero.
  if (g.most_evaluations > 0)
    panel_printf(p, u, lines.v(3), "Gears evaluated %lld of at most %lld", static_cast<long long>(g.evaluations),
                 static_cast<long long>(g.most_evaluations));
  else
    panel_printf(p, u, lines.v(3), "Gears evaluated: starting");
  panel_printf(p, u, lines.v(4), "Best so far %s", percent_text(g.best_goal).c_str());
  panel_printf(p, u, lines.v(5), "The gear now %s", goal_text(s.start_figures).c_str());
  panel_printf(p, u, lines.v(6), "Its dimensions: \"best\" above");
  set_colour(red);
  panel_printf(p, u, lines.v(8), "Any key stops with the best so far");
}

// --- the keys ---------------------------------------------------------------------------------

constexpr std::array<KeyLine, 4> set_up_keys_left{{
    {"Up  Dn", "pick a dimension"},
    {"0-18 Enter", "vary it or not"},
    {"Space", "vary the picked one or not"},
    {"B  R", "type its bounds / the rule's"},
}};
constexpr std::array<KeyLine, 4> set_up_keys_right{{
    {"S", "die slip: own / none / typed"},
    {"L", "lead band: typed / none"},
    {"F", "full-gear cut-off / none"},
    {"G", "start the search"},
}};
// A single line, passed below as a span of one so that it goes through the same drawing as the key
// columns.
constexpr KeyLine back_key{"Esc  M", "back to the what-if"};

void draw_keys(OptimiserScreen& s) {
  Panel& p = s.keys_panel;
  // The result's keys take three lines, the set-up's four.
  const double height = s.stage == OptimiserStage::result ? 0.09 : 0.12;
  // The panel's top is at 0.13 in the set-up, just under the entry panel at 0.14, and at 0.10 for
  // the result, just under the tables at 0.11. A fourth line of result keys would need the tables
  // moved up.
  draw_panel(p, 0.02, 0.01, 0.96, height, white, dark_grey);  // white text
  const TextLines lines = text_lines(p, line_gap_px);
  if (s.stage == OptimiserStage::running) {
    panel_printf(p, 0.02, lines.v(0), "Any key");
    panel_printf(p, 0.13, lines.v(0), "stops the search: the best so far is the result");
    return;
  }
  if (s.stage == OptimiserStage::result) {
    const std::array<KeyLine, 3> keys{{
        {"A", "accept: the what-if takes this gear as one change (U undoes it, K keeps it)"},
        {"D  Esc", "discard: back to the what-if as it was"},
        {"PgUp PgDn", "scroll the tables' rows"},
    }};
    draw_key_lines(p, lines, keys, 0.02, 0.13);
    text_right(p, 0.98, lines.v(1), table_units_legend);
    // first_row and visible_rows are settled by draw_table, so this has to be drawn after the
    // tables. With 31 rows, first_row 10 and 12 visible it reads "Rows 11-22 of 31"; the minimum
    // with count makes an empty table read "Rows 0-0 of 0".
    if (s.result) {
      const int count = static_cast<int>(s.result->before.rows.size());
      char text[panel_text_buffer];
      std::snprintf(text, sizeof text, "Rows %d-%d of %d", std::min(count, s.first_row + 1),
                    std::min(count, s.first_row + s.visible_rows), count);
      text_right(p, 0.98, lines.v(2), text);
    }
    return;
  }
  draw_key_lines(p, lines, set_up_keys_left, 0.02, 0.13);
  draw_key_lines(p, lines, set_up_keys_right, 0.37, 0.41);
  draw_key_lines(p, lines, std::span<const KeyLine>(&back_key, 1), 0.70, 0.80);
  panel_printf(p, 0.70, lines.v(2), "%s", table_units_legend);
}

// --- the result: figures and constraints before and after --------------------------------------

void draw_figures(OptimiserScreen& s) {
  Panel& p = s.figures_panel;
  draw_panel(p, 0.45, 0.45, 0.53, 0.47, red, white);  // red text
  const TextLines lines = text_lines(p, line_gap_px);
  const OptimiseResult& r = *s.result;
  constexpr double label_u = 0.02;
  constexpr double before_right = 0.72;
  constexpr double after_right = 0.98;
  int k = 0;
  // One buffer serves the whole function, so each text must be printed or copied into a string
  // before the next one is formatted.
  char text[panel_text_buffer];

  // Also decides the colour of the cut-off difference rows below: their after figures are red when
  // the search improved the goal.
  const bool improved = r.outcome == OptimiseOutcome::improved;
  if (improved)
    std::snprintf(text, sizeof text, "BETTER FOUND: %s to %s", goal_text(r.before).c_str(),
                  goal_text(r.after).c_str());
  else if (r.outcome == OptimiseOutcome::no_feasible)
    std::snprintf(text, sizeof text, "NO GEAR MEETS THE CONSTRAINTS");
  else
    std::snprintf(text, sizeof text, "NOTHING BETTER FOUND: the gear stays");
  panel_printf(p, label_u, lines.v(k++), "%s", text);
  set_colour(blue);
  // A stopped search reports the gears it got through and omits the seed.
  if (r.stopped)
    std::snprintf(text, sizeof text, "Stopped by a key after %lld gears: the best so far",
                  static_cast<long long>(r.evaluations));
  else
    std::snprintf(text, sizeof text, "Searched %lld gears (seed %llu)", static_cast<long long>(r.evaluations),
                  static_cast<unsigned long long>(s.seed));
  panel_printf(p, label_u, lines.v(k++), "%s", text);

  // Takes the next line and ends in blue, so no row depends on the colour the one before it left.
  // Only the after figure turns red when differ is set.
  auto row = [&](const std::string& label, const std::string& before, const std::string& after, bool differ) {
    const double v = lines.v(k++);
    set_colour(blue);
    panel_printf(p, label_u, v, "%s", label.c_str());
    text_right(p, before_right, v, before.c_str());
    set_colour(differ ? red : blue);
    text_right(p, after_right, v, after.c_str());
    set_colour(blue);
  };
  auto heading = [&](const char* what) {
    const double v = lines.v(k++);
    set_colour(red);
    panel_printf(p, label_u, v, "%s", what);
    text_right(p, before_right, v, "before");
    text_right(p, after_right, v, "after");
  };
  const FiguresOfMerit& b = r.before.merit;
  const FiguresOfMerit& a = r.after.merit;
  heading("FIGURES");
  row("Largest cut-off difference", goal_text(r.before), goal_text(r.after), improved);
  row("  forward gear", at_setting_text("%.2f %% at %.0f", b.forward_cut_off_difference),
      at_setting_text("%.2f %% at %.0f", a.forward_cut_off_difference), improved);
  row("  back gear", at_setting_text("%.2f %% at %.0f", b.back_cut_off_difference),
      at_setting_text("%.2f %% at %.0f", a.back_cut_off_difference), improved);
  row("Working settings", std::to_string(b.working_settings), std::to_string(a.working_settings), false);
  row("Largest die slip", at_setting_text("%.3f", b.largest_die_slip), at_setting_text("%.3f", a.largest_die_slip),
      false);
  row("Leads", lead_range_text(b), lead_range_text(a), false);
  row("Full-gear cut-off", percent_text(r.before.full_gear_cut_off()), percent_text(r.after.full_gear_cut_off()),
      false);

  // The limits come from the result and not from the set-up fields of s, so the rows show what the
  // search was held to.
  const OptimiseConstraints& c = r.constraints;
  // Worked out for both gears, since the starting gear may itself break a limit that was set for
  // the search.
  auto met = [](bool yes) { return std::string(yes ? "met" : "broken"); };
  heading("CONSTRAINTS");
  row("Every setting assembles", r.before.assembles() ? "yes" : "no", r.after.assembles() ? "yes" : "no", false);
  std::string slip = "Die slip: no limit";
  if (c.slip_limit) {
    std::snprintf(text, sizeof text, "Die slip at most %.3f", *c.slip_limit);
    // Copied out of the shared buffer, which can then be used again while the label is still
    // needed.
    slip = text;
  }
  row(slip, met(slip_met(r.before, c)), met(slip_met(r.after, c)), false);
  row(lead_band_text(c.lead_band), met(leads_met(r.before, c)), met(leads_met(r.after, c)), false);
  row(full_cut_off_text(c.full_cut_off_pct), met(full_gear_met(r.before, c)), met(full_gear_met(r.after, c)), false);

  // The message follows the last constraint row and is cut after two lines, which is the room
  // counted on at the foot of the panel.
  if (!s.message.empty()) {
    set_colour(magenta);
    const std::vector<std::string> message = wrapped_lines(p, s.message, 1 - 2 * label_u);
    for (size_t m = 0; m < message.size() && m < 2; ++m) panel_printf(p, label_u, lines.v(k++), "%s", message[m].c_str());
  }
  set_colour(blue);
}

// --- the result: both tables ----------------------------------------------------------------------

// Columns by the right edge of their figures, in pixels of the panel at
// 640 across (304 pixels).
constexpr double table_px = 304;
// A column's right edge, its second heading line and the printf format for one figure in it.
struct Column {
  double right_px;
  const char* heading;
  const char* format;
};
// Column 0 is the setting and columns 1 to 6 are the entries of the figures array in draw_table,
// in the same order. A column added here needs its figure added there, and the loop's test for the
// difference column checked.
constexpr std::array<Column, 7> table_columns{{
    {32, "deg", "%.1f"},
    {76, "head", "%.2f"},
    {114, "crank", "%.2f"},
    {150, "diff", "%.2f"},
    {196, "head", "%.3f"},
    {240, "crank", "%.3f"},
    {294, "slip", "%.3f"},
}};

// Draws one gear's table and also settles s.visible_rows and s.first_row. Both tables use the same
// two values, so they scroll together. other is the gear to compare the differences with, or null
// for none.
void draw_table(OptimiserScreen& s, Panel& p, double x, const char* name, const GearEvaluation& e,
                const GearEvaluation* other) {
  draw_panel(p, x, 0.11, 0.475, 0.33, blue, white);
  const TextLines lines = text_lines(p, line_gap_px);
  auto at = [](double px) { return px / table_px; };
  const double v1 = lines.v(0);
  const double v2 = lines.v(1);
  set_colour(red);
  panel_printf(p, at(marker_px + 2), v1, "%s", name);
  set_colour(blue);
  text_centred(p, at(95), v1, "Cut-off %");
  text_centred(p, at(218), v1, "Lead");
  text_right(p, at(table_columns[6].right_px), v1, "Die");
  for (const Column& c : table_columns) text_right(p, at(c.right_px), v2, c.heading);
  const double rule_v = lines.v(2) - lines.pitch * 0.15;
  panel_move_to(p, at(marker_px), rule_v);
  panel_line_to(p, at(table_px - marker_px), rule_v);

  const double rows_top = lines.v(2) - lines.pitch * 0.3;
  // The last line sits high enough for its descenders to stay inside.
  const double panel_rows = static_cast<double>(screen_max_y()) * p.height;
  // Half a text height plus two layout pixels, as a fraction of the panel's height. A panel
  // without height gives 0 here instead of a division by zero.
  const double bottom = panel_rows > 0 ? (0.5 * text_height("H") + layout_px(2)) / panel_rows : 0;
  // Counts whole pitches between the first row and the bottom limit. With rows_top 0.80, bottom
  // 0.04 and pitch 0.07, 0.76 / 0.07 is 10.86, so 10 rows are drawn and the last stands at 0.17.
  const double fitting = std::floor((rows_top - bottom) / lines.pitch);
  // A pitch of zero would make the quotient infinite or NaN, and converting that to int is
  // undefined, so it is tested and clamped as a double first. At least one row is shown.
  s.visible_rows = std::isfinite(fitting) ? static_cast<int>(std::clamp(fitting, 1.0, 1000.0)) : 1;
  const int count = static_cast<int>(e.rows.size());
  // How many rows fit is known only here, so the scroll position is held to the last full page at
  // drawing: 31 rows with 12 visible allow 0 to 19. A table that fits whole goes back to 0.
  s.first_row = std::clamp(s.first_row, 0, std::max(0, count - s.visible_rows));
  const int last = std::min(count, s.first_row + s.visible_rows);
  for (int j = s.first_row; j < last; ++j) {
    const NotchingRow& row = e.rows[static_cast<size_t>(j)];
    const double v = rows_top - (j - s.first_row) * lines.pitch;
    set_colour(row.assembled() ? blue : red);
    figure_right(p, at(table_columns[0].right_px), v, table_columns[0].format, row.setting.angle_deg);
    // A row that does not assemble has no figures, so the text about the lock takes their place
    // across the columns. row.lock is read only in this case and must then be present.
    if (!row.assembled()) {
      panel_printf(p, at(42), v, "locks at crank %d deg", row.lock->crank_angle_deg);
      continue;
    }
    const auto& head = row.events.percent[head_cut_off];
    const auto& crank = row.events.percent[crank_cut_off];
    // Stays empty unless both ends have a cut-off. Heads of 48.20 and cranks of 45.70 give 2.50,
    // and the sign is dropped because only the size of the inequality counts.
    std::optional<double> difference;
    if (head && crank) difference = std::fabs(*head - *crank);
    // The order has to follow table_columns from its second entry on, as figure c is printed with
    // the edge and format of column c + 1.
    const std::array<std::optional<double>, 6> figures{head,           crank,          difference,
                                                       row.events.head_lead, row.events.crank_lead, row.die_slip};
    for (size_t c = 0; c < figures.size(); ++c) {
      // The difference the search works on, in red where it changed.
      bool changed = false;
      // Index 2 is the difference. Rows of the two gears are paired by position, so this relies on
      // both tables listing the same settings in the same order; a row the other table lacks is
      // left blue.
      if (c == 2 && other != nullptr && static_cast<size_t>(j) < other->rows.size()) {
        const NotchingRow& o = other->rows[static_cast<size_t>(j)];
        const auto& oh = o.events.percent[head_cut_off];
        const auto& oc = o.events.percent[crank_cut_off];
        // Compared exactly, so 2.501 against 2.504 is red although both print as 2.50. Where
        // either gear has no difference at this setting nothing is marked.
        changed = o.assembled() && oh && oc && difference && std::fabs(*oh - *oc) != *difference;
      }
      set_colour(changed ? red : blue);
      figure_right(p, at(table_columns[c + 1].right_px), v, table_columns[c + 1].format, figures[c]);
    }
  }
  set_colour(blue);
}

// Serves the running search as well: the parts called here look at s.stage themselves and change
// what they show.
void draw_set_up(OptimiserScreen& s) {
  draw_set_up_dimensions(s);
  draw_search(s);
  draw_entry(s, nullptr);
  draw_progress(s);
  draw_keys(s);
}

// The keys come last because their row count uses the scroll values that the tables have just
// settled.
void draw_result(OptimiserScreen& s) {
  draw_result_dimensions(s);
  draw_figures(s);
  const OptimiseResult& r = *s.result;
  draw_table(s, s.before_panel, 0.02, "BEFORE", r.before, nullptr);
  // Only this table is given the other gear, so changed differences are marked on the after side
  // alone.
  draw_table(s, s.after_panel, 0.505, "AFTER", r.after, &r.before);
  draw_keys(s);
}

}  // namespace

void draw_optimiser_screen(OptimiserScreen& s) {
  // clear_device fills the screen with the current background colour, so the colour has to be set
  // first.
  set_bk_colour(light_grey);
  clear_device();
  set_normal_text();
  draw_title_bar(s.title_panel, title_format, s.engine_name);
  // Both tests are needed: draw_result and what it calls read s.result without looking, so a
  // result stage with nothing held falls back to the set-up layout.
  if (s.stage == OptimiserStage::result && s.result)
    draw_result(s);
  else
    draw_set_up(s);
  set_normal_text();
}

// Redraws only the entry panel, over a screen that is already up, and returns where the typed text
// begins in that panel's fractions.
OptimiserField draw_optimiser_prompt(OptimiserScreen& s, OptimiserPrompt prompt) {
  draw_entry(s, &prompt);
  const TextLines lines = text_lines(s.entry_panel, line_gap_px);
  // The field starts at the prompt's own left margin of 0.03, plus the width of its words and a
  // gap of six layout pixels. The margin must stay equal to u in draw_entry.
  const double u = 0.03 + panel_u_of_pixels(s.entry_panel, text_width(prompt_text(prompt)) + layout_px(6));
  set_colour(white);  // the field's text in the panel's outline colour
  return {u, lines.v(3)};
}
