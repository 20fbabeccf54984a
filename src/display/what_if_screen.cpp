// The what-if screen's state and keys: the changes made, one at a time, in
// the order made, so the last can be undone; each one followed by a trial
// of the whole changed gear.
#include "display/what_if_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "display/what_if_dimensions.h"
#include "graphics/device.h"
#include "platform/keyboard.h"

namespace {

constexpr int scan_up = 72;
constexpr int scan_page_up = 73;
constexpr int scan_left = 75;
constexpr int scan_right = 77;
constexpr int scan_down = 80;
constexpr int scan_page_down = 81;
// A third digit is turned away by what_if_screen_key, so the number handed to std::stoi stays at
// 99 or below.
constexpr size_t number_digits = 2;  // dimensions 0 to 18

// A pass without an angle of its own is taken at 0, which is mid-gear.
double pass_setting(const WhatIfScreen& s) { return s.table.pass_angle_rad.value_or(0); }

// The pointer leads into table.rows, so it must not be held across a recompute, which fills the
// rows again. It is null when no row is marked as the pass's.
const NotchingRow* pass_row(const WhatIfScreen& s) {
  for (const NotchingRow& row : s.table.rows)
    if (row.setting.is_pass) return &row;
  return nullptr;
}

// Makes the change, unless it leaves the gear as it is (a whole-number
// dimension typed with a fraction it drops, the value it has already).
bool change_dimension(WhatIfScreen& s, int dimension, double value) {
  // The change is tried on a copy and the whole gears compared, so whatever set_dimension makes of
  // the value is what decides, not the number typed.
  GearModel changed = s.gear;
  set_dimension(changed, dimension, value);
  if (changed == s.gear) {
    s.message = "that is the value it has";
    return false;
  }
  // Recorded before s.gear is overwritten, since the old value is read from it. One value is
  // enough to undo a single dimension, so gear_before stays empty.
  s.changes.push_back({dimension, dimension_value(s.gear, dimension), std::nullopt});
  s.gear = changed;
  return true;
}

WhatIfKeyAction step_dimension(WhatIfScreen& s, int direction) {
  const int i = s.selected;
  // The step is worked out from the original gear, so its size does not drift as the dimension is
  // stepped away from where it began.
  const double step = dimension_step(i, s.original(), s.step_power[static_cast<size_t>(i)]);
  const std::optional<double> next = stepped_value(s.gear, i, step, direction);
  if (!next) {
    s.message = "no further value";
    return WhatIfKeyAction::redraw;
  }
  return change_dimension(s, i, *next) ? WhatIfKeyAction::recompute : WhatIfKeyAction::redraw;
}

// Moves the power of ten of the picked dimension's step: from power 0, one * gives 1, a step ten
// times the base. Each dimension keeps its own power, and the gear is untouched, so a redraw is
// enough.
WhatIfKeyAction scale_step(WhatIfScreen& s, int by) {
  int& power = s.step_power[static_cast<size_t>(s.selected)];
  if (is_whole_number(s.selected)) {
    s.message = "this one steps by whole values";
    return WhatIfKeyAction::redraw;
  }
  const int next = std::clamp(power + by, -max_step_power, max_step_power);
  if (next == power) {
    s.message = by > 0 ? "the step is as large as it goes" : "the step is as small as it goes";
    return WhatIfKeyAction::redraw;
  }
  power = next;
  return WhatIfKeyAction::redraw;
}

WhatIfKeyAction pick_typed_number(WhatIfScreen& s) {
  // Enter comes here with at least one digit typed, and digits are all that is ever added, so
  // std::stoi has a number to read.
  const int n = std::stoi(s.number_typed);  // one or two digits
  s.number_typed.clear();
  // With nineteen dimensions 18 is picked and 19 refused; the selection then stays where it was.
  if (n >= dimension_count) {
    s.message = "there is no dimension " + std::to_string(n);
    return WhatIfKeyAction::redraw;
  }
  s.selected = n;
  return WhatIfKeyAction::redraw;
}

WhatIfKeyAction undo_last(WhatIfScreen& s) {
  if (s.changes.empty()) {
    s.message = "nothing to undo";
    return WhatIfKeyAction::redraw;
  }
  // Copied, not referenced: pop_back destroys the entry, and its fields are still needed below.
  const DimensionChange last = s.changes.back();
  s.changes.pop_back();
  // An accepted optimiser gear may differ in several dimensions, so it is put back whole; a single
  // change needs its old value alone. Either way this is right only because changes are undone
  // newest first.
  if (last.gear_before)
    s.gear = *last.gear_before;
  else
    set_dimension(s.gear, last.dimension, last.before);
  s.selected = last.dimension;
  return WhatIfKeyAction::recompute;
}

WhatIfKeyAction undo_all(WhatIfScreen& s) {
  if (s.changes.empty()) {
    s.message = "nothing to undo";
    return WhatIfKeyAction::redraw;
  }
  // The picked dimension and the step sizes are left as they are; the gear and its history go back
  // to the start.
  s.changes.clear();
  s.gear = s.original();
  return WhatIfKeyAction::recompute;
}

WhatIfKeyAction extended_key(WhatIfScreen& s, int scan) {
  switch (scan) {
    case scan_up:
      // The selection stops at either end of the list and does not wrap round.
      s.selected = std::max(0, s.selected - 1);
      return WhatIfKeyAction::redraw;
    case scan_down:
      s.selected = std::min(dimension_count - 1, s.selected + 1);
      return WhatIfKeyAction::redraw;
    case scan_left:
      return step_dimension(s, -1);
    case scan_right:
      return step_dimension(s, +1);
    case scan_page_up:
    case scan_page_down:
      return scroll_table_rows(s.table.scroll, static_cast<int>(s.table.lines.size()), scan == scan_page_down ? 1 : -1)
                 ? WhatIfKeyAction::redraw
                 : WhatIfKeyAction::none;
    default:
      return WhatIfKeyAction::none;
  }
}

// The table's lines, each locked row in the screen's own words.
void make_what_if_lines(WhatIfScreen& s) {
  // Needs rows and trial from the same recompute: when the trial stopped at mid-gear, a locked row
  // is put down to that and its crank angle left out. Each locked row gets a long wording and a
  // shorter one.
  NotchingScreen& t = s.table;
  t.lines.clear();
  t.lines.reserve(t.rows.size());
  for (const NotchingRow& row : t.rows) {
    TableLine line = row_line(row);
    if (row.lock) {
      const std::string crank = std::to_string(row.lock->crank_angle_deg);
      const char* fault = short_fault_text(row.lock->fault);
      if (s.trial.stop == TrialStop::mid_gear)
        line.words = {std::string("cannot be set at mid-gear: ") + fault, "cannot be set at mid-gear"};
      else
        line.words = {"locks at crank " + crank + " deg: " + fault, "locks at crank " + crank + " deg"};
    }
    t.lines.push_back(line);
  }
  // The number of lines may have changed, so the scroll position is brought back into range after
  // they are rebuilt.
  clamp_first_row(t);
}

}  // namespace

WhatIfScreen::WhatIfScreen(unsigned threads) : table(threads), work(std::make_unique<SweepResult>()) {}

// Sets up the state but computes no rows; recompute_what_if_screen has to follow before the table
// means anything.
void start_what_if_screen(WhatIfScreen& s, const NotchingScreen& from) {
  s.table.engine_name = from.engine_name;
  s.table.input = from.input;
  s.table.pass_angle_rad = from.pass_angle_rad;
  s.table.equal_lead_deg = from.equal_lead_deg;
  s.table.range = from.range;
  s.table.scroll = TableScroll{};
  // Must come before the gear is set, because original() reads the gear out of pass_input.
  s.pass_input = from.input;
  s.gear = s.original();
  s.trial = GearTrial{};
  s.changes.clear();
  s.selected = 0;
  s.step_power.fill(0);
  s.number_typed.clear();
  s.message.clear();
  s.original_pose = pose_at_setting(s.original(), s.pass_input.mid_gear_angle, pass_setting(s), *s.work);
  s.pose = s.original_pose;
  // Marks the stored "before" rows as belonging to an earlier pass, so the next recompute makes
  // them again.
  s.original_known = false;
  s.original_rows.clear();
  s.original_merit = FiguresOfMerit{};
  s.hint.reset();
}

void recompute_what_if_screen(WhatIfScreen& s) {
  if (s.gear == s.original()) {
    // The pass's own values, not a trial's: a gear changed and changed
    // back shows the notching table exactly.
    s.trial = GearTrial{};
    s.trial.input = s.pass_input;
  } else {
    try_gear(s.gear, s.table.equal_lead_deg, *s.work, s.trial);
  }
  NotchingScreen& t = s.table;
  t.input = s.trial.input;
  t.basis = ComparisonBasis::setting;
  // The settings are made first because the trial's table, the original's table and the hint all
  // use them; the rows before and after therefore stand at the same settings.
  notching_settings(t.range, t.pass_angle_rad, t.settings);
  compute_trial_table(s.trial, t.settings, t.workspace, t.rows);
  t.merit = figures_of_merit(t.rows);
  make_what_if_lines(s);

  // The original's table is kept once known. It is copied when the unchanged gear is computed, or
  // computed separately if the first recompute already has a changed gear; later changes reuse it.
  if (s.gear == s.original()) {
    s.original_rows = t.rows;
    s.original_merit = t.merit;
    s.original_known = true;
  } else if (!s.original_known) {
    compute_notching_table(s.pass_input, t.settings, t.workspace, s.original_rows);
    s.original_merit = figures_of_merit(s.original_rows);
    s.original_known = true;
  }

  s.hint.reset();
  // Has to wait until the trial and the rows are new, as assembles_everywhere reads both.
  if (!s.changes.empty() && !assembles_everywhere(s)) s.hint = assemble_range(hint_question(s));

  // The unchanged gear reuses the pose made at the start. A trial stopped at mid-gear has no
  // mid-gear angle to set the gear from, so its pose is left empty and the picture says so in
  // words.
  if (s.gear == s.original())
    s.pose = s.original_pose;
  else if (s.trial.stop == TrialStop::mid_gear)
    s.pose.reset();
  else
    s.pose = pose_at_setting(s.gear, s.trial.input.mid_gear_angle, pass_setting(s), *s.work);
}

WhatIfKeyAction what_if_screen_key(WhatIfScreen& s, int key, int scan) {
  // A notice is shown once: the next key takes it away.
  const bool had_message = !s.message.empty();
  s.message.clear();
  // For a key that does nothing itself: a notice just cleared must still be wiped from the screen.
  const WhatIfKeyAction quiet = had_message ? WhatIfKeyAction::redraw : WhatIfKeyAction::none;

  if (key >= '0' && key <= '9') {
    if (s.number_typed.size() >= number_digits) return quiet;
    s.number_typed += static_cast<char>(key);
    return WhatIfKeyAction::redraw;
  }
  if (key == key_backspace) {
    if (s.number_typed.empty()) return quiet;
    s.number_typed.pop_back();
    return WhatIfKeyAction::redraw;
  }
  // Enter has two meanings: with digits waiting it picks that dimension, otherwise it asks for a
  // new value.
  if (key == key_enter) return s.number_typed.empty() ? WhatIfKeyAction::type_value : pick_typed_number(s);
  // With "1" typed, the first Esc drops the digit and stays; a second one reaches the switch and
  // leaves.
  if (key == key_escape && !s.number_typed.empty()) {
    s.number_typed.clear();
    return WhatIfKeyAction::redraw;
  }
  // Any other key drops a number half typed.
  const bool had_number = !s.number_typed.empty();
  s.number_typed.clear();
  WhatIfKeyAction action = WhatIfKeyAction::none;
  switch (key) {
    case key_extended:
      action = extended_key(s, scan);
      break;
    case '*':
      action = scale_step(s, +1);
      break;
    case '/':
      action = scale_step(s, -1);
      break;
    case '<':
    case '>':
      action = scroll_table_columns(s.table.scroll, key == '>' ? 1 : -1) ? WhatIfKeyAction::redraw
                                                                          : WhatIfKeyAction::none;
      break;
    case 'U':
    case 'u':
      action = undo_last(s);
      break;
    case 'A':
    case 'a':
      action = undo_all(s);
      break;
    case 'K':
    case 'k':
      // The refusal is judged from the last trial and table, so the caller must have recomputed
      // after the latest change.
      if (const std::optional<std::string> refusal = keep_refusal(s)) {
        s.message = *refusal;
        return WhatIfKeyAction::redraw;
      }
      return WhatIfKeyAction::keep;
    case 'O':
    case 'o':
#if LW_OPTIMISER
      return WhatIfKeyAction::optimise;
#else
      s.message = "this build has no optimiser";
      return WhatIfKeyAction::redraw;
#endif
    case 'M':
    case 'm':
    case key_escape:
      return WhatIfKeyAction::leave;
    default:
      break;
  }
  // PgUp at the top row scrolls nothing, yet if it cleared a notice or a half-typed number the
  // screen is out of date and has to be redrawn.
  if (action == WhatIfKeyAction::none && (had_message || had_number)) return WhatIfKeyAction::redraw;
  return action;
}

bool take_typed_value(WhatIfScreen& s, double value) {
  if (const std::optional<std::string> fault = typed_value_fault(s.selected, value)) {
    s.message = *fault;
    return false;
  }
  return change_dimension(s, s.selected, value);
}

std::optional<std::string> keep_refusal(const WhatIfScreen& s) {
  if (s.gear == s.original()) return std::string("nothing changed: nothing to keep");
  switch (s.trial.stop) {
    case TrialStop::mid_gear:
      return std::string("cannot keep: the gear cannot be set at mid-gear");
    case TrialStop::equal_leads:
      return std::string("cannot keep: it locks at the equal-lead setting");
    case TrialStop::none:
      break;
  }
  // The trial may succeed and the gear still lock at the pass's own setting, so that row is looked
  // at separately.
  const NotchingRow* row = pass_row(s);
  if (row == nullptr || !row->assembled()) return std::string("cannot keep: it locks at the pass's setting");
  return std::nullopt;
}

bool take_optimised_gear(WhatIfScreen& s, const GearModel& gear) {
  if (gear == s.gear) return false;
  int first = -1;
  // The undo entry names one dimension, the lowest that differs: if 3 and 7 differ, 3 is recorded
  // and becomes the picked one, and the hint then asks about it.
  for (int i = 0; i < dimension_count && first < 0; ++i)
    if (dimension_value(gear, i) != dimension_value(s.gear, i)) first = i;
  // The gears differ but no listed dimension shows it, so the current selection stands in.
  if (first < 0) first = s.selected;
  s.changes.push_back({first, dimension_value(s.gear, first), s.gear});
  s.gear = gear;
  s.selected = first;
  return true;
}

// Compared with the original gear and not with the history, so a dimension changed and brought
// back exactly counts as unchanged.
bool dimension_changed(const WhatIfScreen& s, int i) {
  return dimension_value(s.gear, i) != dimension_value(s.original(), i);
}

bool assembles_everywhere(const WhatIfScreen& s) {
  // Tested first, because std::all_of is true for an empty table and would pass a trial that
  // failed.
  if (!s.trial.ok()) return false;
  return std::all_of(s.table.rows.begin(), s.table.rows.end(), [](const NotchingRow& r) { return r.assembled(); });
}

AssembleRangeQuestion hint_question(const WhatIfScreen& s) {
  AssembleRangeQuestion q;
  q.gear = s.gear;
  q.dimension = s.changes.empty() ? s.selected : s.changes.back().dimension;
  q.settings = s.table.settings;
  const double equal_lead_rad = equal_lead_setting_rad(s.table.equal_lead_deg);
  // Added to the question's own copy, so the table gains no extra row.
  q.settings.push_back({s.table.equal_lead_deg, equal_lead_rad, false});
  return q;
}
