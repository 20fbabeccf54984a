// The optimiser screen's state and keys: the set-up the search is made
// from, refusals said in the screen's words, the pacing of its progress,
// and the result's acceptance.
#include "display/optimiser_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/figures_of_merit.h"
#include "platform/keyboard.h"

namespace {

// Scan codes are looked at only when the key is key_extended; with any other key the scan value is
// ignored.
constexpr int scan_up = 72;
constexpr int scan_page_up = 73;
constexpr int scan_down = 80;
constexpr int scan_page_down = 81;
constexpr size_t number_digits = 2;  // dimensions 0 to 18

// Headless, progress is shown this many times over the most evaluations.
constexpr int64_t showings_by_work = 40;
// In the window and the page, this often.
constexpr std::chrono::milliseconds showing_interval{100};

std::string figure(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The selection moves to d even when the dimension is refused, so B and R then act on the one the
// notice speaks of. Typed bounds are left alone here: a dimension dropped and varied again gets
// back the bounds typed for it. d indexes the array unchecked, so it must lie from 0 to
// dimension_count - 1.
void toggle(OptimiserScreen& s, int d) {
  s.selected = d;
  if (const std::optional<std::string> fault = varied_dimension_fault(d)) {
    s.message = *fault;
    return;
  }
  s.varied[static_cast<size_t>(d)] = !s.varied[static_cast<size_t>(d)];
}

OptimiserKeyAction pick_typed_number(OptimiserScreen& s) {
  // Only digits reach number_typed, Enter on an empty one is turned away before this call, and the
  // length is capped, so stoi can neither throw nor overflow.
  const int n = std::stoi(s.number_typed);  // one or two digits
  // Cleared before the range check, so a refused number does not stay behind to be added to.
  s.number_typed.clear();
  if (n >= dimension_count) {
    s.message = "there is no dimension " + std::to_string(n);
    return OptimiserKeyAction::redraw;
  }
  toggle(s, n);
  return OptimiserKeyAction::redraw;
}

// quiet_redraw tells that a notice has just been cleared: the screen must then be redrawn even for
// a key that does nothing, or the old notice would stay in view.
OptimiserKeyAction set_up_key(OptimiserScreen& s, int key, int scan, bool quiet_redraw) {
  const OptimiserKeyAction quiet = quiet_redraw ? OptimiserKeyAction::redraw : OptimiserKeyAction::none;
  if (key >= '0' && key <= '9') {
    // A further digit is ignored, not shifted in: after 1 and 2, a 3 still leaves 12.
    if (s.number_typed.size() >= number_digits) return quiet;
    s.number_typed += static_cast<char>(key);
    return OptimiserKeyAction::redraw;
  }
  if (key == key_backspace) {
    if (s.number_typed.empty()) return quiet;
    s.number_typed.pop_back();
    return OptimiserKeyAction::redraw;
  }
  if (key == key_enter) {
    if (s.number_typed.empty()) return quiet;
    return pick_typed_number(s);
  }
  // Escape first drops a half-typed number; only with none typed does it go on to the switch below
  // and leave the screen.
  if (key == key_escape && !s.number_typed.empty()) {
    s.number_typed.clear();
    return OptimiserKeyAction::redraw;
  }
  // Any other key drops a number half typed.
  const bool had_number = !s.number_typed.empty();
  s.number_typed.clear();
  if (had_number) quiet_redraw = true;
  // Worked out afresh, since quiet was fixed before the dropped number could call for a redraw.
  const OptimiserKeyAction otherwise = quiet_redraw ? OptimiserKeyAction::redraw : OptimiserKeyAction::none;
  const size_t k = static_cast<size_t>(s.selected);
  switch (key) {
    case key_extended:
      if (scan == scan_up && s.selected > 0) {
        --s.selected;
        return OptimiserKeyAction::redraw;
      }
      if (scan == scan_down && s.selected < dimension_count - 1) {
        ++s.selected;
        return OptimiserKeyAction::redraw;
      }
      return otherwise;
    case ' ':
      toggle(s, s.selected);
      return OptimiserKeyAction::redraw;
    case 'B':
    case 'b':
      // Bounds are typed for varied dimensions only, while R below also clears those kept for a
      // dimension no longer varied.
      if (!s.varied[k]) {
        s.message = "dimension " + std::to_string(s.selected) + " is not varied: Space varies it";
        return OptimiserKeyAction::redraw;
      }
      return OptimiserKeyAction::type_bounds;
    case 'R':
    case 'r':
      if (!s.typed_bounds[k]) {
        s.message = "its bounds are the rule's already";
      } else {
        s.typed_bounds[k].reset();
      }
      return OptimiserKeyAction::redraw;
    case 'S':
    case 's':
      // The gear's own, then none, then a figure typed, then the gear's own.
      if (s.slip_rule == SlipRule::start) {
        s.slip_rule = SlipRule::none;
        return OptimiserKeyAction::redraw;
      }
      // The rule stays at none while the limit is being typed: only take_typed_slip changes it, so
      // a refused figure leaves the search without a slip limit.
      if (s.slip_rule == SlipRule::none) return OptimiserKeyAction::type_slip;
      s.slip_rule = SlipRule::start;
      return OptimiserKeyAction::redraw;
    case 'L':
    case 'l':
      if (s.lead_band) {
        s.lead_band.reset();
        return OptimiserKeyAction::redraw;
      }
      return OptimiserKeyAction::type_lead_band;
    case 'F':
    case 'f':
      if (s.full_cut_off_pct) {
        s.full_cut_off_pct.reset();
        return OptimiserKeyAction::redraw;
      }
      return OptimiserKeyAction::type_full_cut_off;
    case 'G':
    case 'g':
      // Asked at the key press, so that start is returned only for a set-up the search can be made
      // from; otherwise the reason becomes the notice.
      if (const std::optional<std::string> refusal = start_refusal(s)) {
        s.message = *refusal;
        return OptimiserKeyAction::redraw;
      }
      return OptimiserKeyAction::start;
    case 'M':
    case 'm':
    case key_escape:
      return OptimiserKeyAction::leave;
    default:
      return otherwise;
  }
}

OptimiserKeyAction result_key(OptimiserScreen& s, int key, int scan, bool quiet_redraw) {
  const OptimiserKeyAction otherwise = quiet_redraw ? OptimiserKeyAction::redraw : OptimiserKeyAction::none;
  switch (key) {
    case 'A':
    case 'a':
      if (const std::optional<std::string> refusal = accept_refusal(s)) {
        s.message = *refusal;
        return OptimiserKeyAction::redraw;
      }
      return OptimiserKeyAction::accept;
    case 'D':
    case 'd':
    case key_escape:
      return OptimiserKeyAction::leave;
    case key_extended: {
      if (scan != scan_page_up && scan != scan_page_down) return otherwise;
      const int rows = s.result ? static_cast<int>(s.result->before.rows.size()) : 0;
      // At least one row a page, so that paging still moves when visible_rows is 0.
      const int page = std::max(1, s.visible_rows);
      const int last_first = std::max(0, rows - page);
      // The last page is kept full: with 37 rows and 10 visible, last_first is 27, so Page Down
      // from 20 goes to 27, not 30. When all rows fit, last_first is 0 and the view cannot move.
      const int next = std::clamp(s.first_row + (scan == scan_page_down ? page : -page), 0, last_first);
      if (next == s.first_row) return otherwise;
      s.first_row = next;
      return OptimiserKeyAction::redraw;
    }
    default:
      return otherwise;
  }
}

}  // namespace

OptimiserScreen::OptimiserScreen() = default;

// Puts back every choice of the set-up and drops any earlier result, then evaluates the gear once.
// start_refusal reads those start_figures at each G, so a change to start or range elsewhere would
// leave them out of date.
void start_optimiser_screen(OptimiserScreen& s, const std::string& engine_name, const GearModel& gear,
                            double equal_lead_deg, const NotchingRange& range) {
  s.engine_name = engine_name;
  s.start = gear;
  s.equal_lead_deg = equal_lead_deg;
  s.range = range;
  s.seed = 1;
  s.varied.fill(false);
  for (int d : default_varied_dimensions()) s.varied[static_cast<size_t>(d)] = true;
  s.typed_bounds.fill(std::nullopt);
  s.slip_rule = SlipRule::start;
  s.slip_limit = 0;
  s.lead_band.reset();
  s.full_cut_off_pct.reset();
  s.stage = OptimiserStage::set_up;
  s.selected = default_varied_dimensions().front();
  s.number_typed.clear();
  s.message.clear();
  s.progress = OptimiseProgress{};
  s.result.reset();
  s.first_row = 0;

  // Judged as the search judges its start: the range's settings alone.
  std::vector<NotchingSetting> settings;
  // A range with a fault leaves settings empty, and the gear is then evaluated with no settings of
  // the range.
  if (!notching_range_fault(range)) notching_settings(range, std::nullopt, settings);
  NotchingWorkspace workspace(1);
  auto work = std::make_unique<SweepResult>();
  evaluate_gear(gear, equal_lead_deg, settings, workspace, *work, s.start_figures);
}

// Typed bounds win; otherwise they are worked out from the start gear at each call, so nothing is
// stored for a dimension left to the rule.
DimensionBounds screen_bounds(const OptimiserScreen& s, int d) {
  const std::optional<DimensionBounds>& typed = s.typed_bounds[static_cast<size_t>(d)];
  return typed ? *typed : default_bounds(s.start, d);
}

// vary is filled in rising dimension order and leaves out dimensions not varied, even those with
// typed bounds. slip_limit is copied under any rule, so it may hold a figure typed earlier;
// slip_rule must be read with it.
OptimiseProblem optimiser_problem(const OptimiserScreen& s) {
  OptimiseProblem p;
  p.start = s.start;
  p.equal_lead_deg = s.equal_lead_deg;
  p.angles = s.range;
  for (int d = 0; d < dimension_count; ++d)
    if (s.varied[static_cast<size_t>(d)]) p.vary.push_back(screen_bounds(s, d));
  p.slip_rule = s.slip_rule;
  p.slip_limit = s.slip_limit;
  p.lead_band = s.lead_band;
  p.full_cut_off_pct = s.full_cut_off_pct;
  p.seed = s.seed;
  return p;
}

// The first reason found is the one told: a gear that could not be tried at all, then faults of
// the set-up, then what the range's figures show. No value means the search may start.
std::optional<std::string> start_refusal(const OptimiserScreen& s) {
  const GearEvaluation& e = s.start_figures;
  switch (e.trial.stop) {
    case TrialStop::mid_gear:
      return std::string("cannot search: the gear cannot be set at mid-gear");
    case TrialStop::equal_leads:
      return std::string("cannot search: the gear locks at the equal-lead setting");
    case TrialStop::none:
      break;
  }
  const OptimiseProblem problem = optimiser_problem(s);
  if (problem.vary.empty()) return std::string("no dimension is varied: pick one with Space or its number");
  if (const std::optional<std::string> fault = problem_fault(problem)) return "cannot search: " + *fault;
  if (const NotchingRow* lock = e.first_lock())
    return "cannot search: the gear locks at " + figure("%.1f", lock->setting.angle_deg) +
           " deg of the range (crank " + std::to_string(lock->lock->crank_angle_deg) + " deg)";
  if (!e.goal()) return std::string("cannot search: no setting of the range has a cut-off of 15 to 75 %");
  return std::nullopt;
}

OptimiserKeyAction optimiser_screen_key(OptimiserScreen& s, int key, int scan) {
  // A notice is shown once: the next key takes it away.
  const bool had_message = !s.message.empty();
  s.message.clear();
  switch (s.stage) {
    case OptimiserStage::set_up:
      return set_up_key(s, key, scan, had_message);
    case OptimiserStage::result:
      return result_key(s, key, scan, had_message);
    // While the search runs no key has a meaning here; at most a notice is taken away.
    case OptimiserStage::running:
      break;
  }
  return had_message ? OptimiserKeyAction::redraw : OptimiserKeyAction::none;
}

// NaN stands for a bound left as it was: with bounds 10 to 20, a low of 12 and a high of NaN give
// 12 to 20. False means nothing was stored, and message tells a refusal from no change.
bool take_typed_bounds(OptimiserScreen& s, double low, double high) {
  const DimensionBounds now = screen_bounds(s, s.selected);
  DimensionBounds b = now;
  if (!std::isnan(low)) b.low = low;
  if (!std::isnan(high)) b.high = high;
  // Leaving here keeps the rule's bounds as the rule's; storing them would mark them as typed.
  if (b == now) return false;
  if (const std::optional<std::string> fault = bounds_fault(s.start, b)) {
    s.message = *fault + ": refused";
    return false;
  }
  s.typed_bounds[static_cast<size_t>(s.selected)] = b;
  return true;
}

// Unlike the other fields, NaN here is an answer: it goes back to the start gear's own slip and
// returns true. A refusal changes neither the rule nor the limit.
bool take_typed_slip(OptimiserScreen& s, double limit) {
  if (std::isnan(limit)) {
    s.slip_rule = SlipRule::start;
    return true;
  }
  if (!std::isfinite(limit) || !(limit > 0)) {
    s.message = "the die slip limit must be a number above 0: refused";
    return false;
  }
  s.slip_rule = SlipRule::given;
  s.slip_limit = limit;
  return true;
}

bool take_typed_lead_band(OptimiserScreen& s, double low, double high) {
  // Either end missing leaves the band as it was, with no notice.
  if (std::isnan(low) || std::isnan(high)) return false;
  // Equal ends pass, so a band of 5 to 5 is taken.
  if (!std::isfinite(low) || !std::isfinite(high) || !(low <= high)) {
    s.message = "the lead band wants its low at most its high: refused";
    return false;
  }
  s.lead_band = LeadBand{low, high};
  return true;
}

bool take_typed_full_cut_off(OptimiserScreen& s, double percent) {
  if (std::isnan(percent)) return false;
  if (!std::isfinite(percent) || percent < 0 || percent > 100) {
    s.message = "the full-gear cut-off is a percentage from 0 to 100: refused";
    return false;
  }
  s.full_cut_off_pct = percent;
  return true;
}

// Paced by work, the next showing is the first multiple of step beyond the present count. With
// 4000 evaluations at most, step is 100: a call at 250 is due and sets next to 300. A count that
// jumps several steps gives one showing, not several. Otherwise each call is due, and interval
// holds the spacing.
bool SearchPacing::due(const OptimiseProgress& p) {
  if (!by_work) return true;
  if (p.evaluations < next) return false;
  // At least 1, as a most_evaluations below 40 would give 0 and the division below would fail.
  const int64_t step = std::max<int64_t>(1, p.most_evaluations / showings_by_work);
  next = (p.evaluations / step + 1) * step;
  return true;
}

// Under virtual time the showings hang on evaluation counts and a single thread, not on the clock.
// next starts at 0, so the first call to due is always shown.
SearchPacing search_pacing(bool time_virtual, bool threads_available) {
  SearchPacing p;
  p.by_work = time_virtual;
  p.threads = time_virtual || !threads_available ? 1 : 0;
  p.interval = time_virtual ? std::chrono::milliseconds(0) : showing_interval;
  p.next = 0;
  return p;
}

// The old result goes at once, so until end_search nothing can be accepted or counted as moved.
void begin_search(OptimiserScreen& s) {
  s.stage = OptimiserStage::running;
  s.message.clear();
  s.progress = OptimiseProgress{};
  s.result.reset();
}

void end_search(OptimiserScreen& s, OptimiseResult result) {
  s.result = std::move(result);
  s.stage = OptimiserStage::result;
  // The new result may have fewer rows than the last, so an old first_row could lie past its end.
  s.first_row = 0;
  s.message.clear();
}

// Only an improved outcome may be accepted. start_fails leaves the switch for the last return,
// which also covers a value outside the enum.
std::optional<std::string> accept_refusal(const OptimiserScreen& s) {
  if (!s.result) return std::string("no search has been made");
  switch (s.result->outcome) {
    case OptimiseOutcome::improved:
      return std::nullopt;
    case OptimiseOutcome::start_kept:
      return std::string("nothing to accept: no gear within the bounds did better than the start");
    case OptimiseOutcome::no_feasible:
      return std::string("nothing to accept: no gear within the bounds meets the constraints");
    case OptimiseOutcome::start_fails:
      break;
  }
  return std::string("nothing to accept: the search could not start from this gear");
}

// Compared exactly, with no tolerance: the smallest change counts as moved. Without a result no
// dimension has moved.
bool dimension_moved(const OptimiserScreen& s, int d) {
  if (!s.result) return false;
  return dimension_value(s.result->after.gear, d) != dimension_value(s.start, d);
}
