// The optimiser's screen, opened from the what-if screen with its changed
// gear: the dimensions the search may move and their bounds, the
// constraints, then the search with its progress shown as it goes, then
// the gear before and after side by side, to accept (the what-if screen
// takes it as one change) or discard.
//
// Three stages, one state:
// - set-up: the suspension's dimensions picked (the optimiser's default),
//   each one's bounds by the optimiser's rule or as typed; the die slip at
//   most the gear's own, no lead band, no full-gear limit; the settings the
//   what-if table's, equal leads the pass's, the seed fixed.
// - running: the search with a progress bar (gears evaluated of the most it
//   makes), the best goal so far and its dimensions; any key stops it with
//   the best so far. In the window and the page progress is shown a few
//   times a second; headless, where time is virtual, at every 40th of the
//   most evaluations on one thread, so the same keys stop it at the same
//   gear and show the same screens (headless.h says how a script presses a
//   key while the search runs). The page has no threads: one there too.
// - result: the dimensions before and after (the changed ones marked), the
//   figures of merit and the constraints before and after, both notching
//   tables; accepting is refused when the search found nothing better.
//
// The gear accepted is the search's result exactly as it came out: the
// figures shown are rounded for the screen, never the values handed back.
//
// Keys (named on the screen): set-up: Up Dn pick a dimension; its number
// and Enter, or Space, vary it or not; B types its bounds, R puts the rule's
// back; S the die slip limit (the gear's own, none, typed), L the lead band
// (typed, or none), F the full-gear cut-off (typed, or none); G starts; Esc
// or M goes back. Running: any key stops. Result: A accepts, D or Esc
// discards, PgUp PgDn scroll the tables' rows.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "analysis/notching_settings.h"
#include "analysis/optimiser.h"
#include "model/gear_model.h"
#include "panels/panel.h"

enum class OptimiserStage { set_up, running, result };

struct OptimiserScreen {
  OptimiserScreen();

  std::string engine_name;
  GearModel start;             // the what-if screen's gear as it stood
  double equal_lead_deg = 0;   // the pass's
  NotchingRange range{};       // the what-if table's
  uint64_t seed = 1;
  GearEvaluation start_figures;  // the start as the search judges it

  // The set-up.
  std::array<bool, dimension_count> varied{};
  std::array<std::optional<DimensionBounds>, dimension_count> typed_bounds;  // empty: the rule's
  SlipRule slip_rule = SlipRule::start;
  double slip_limit = 0;  // with SlipRule::given
  std::optional<LeadBand> lead_band;
  std::optional<double> full_cut_off_pct;

  OptimiserStage stage = OptimiserStage::set_up;
  int selected = 0;           // the dimension the set-up keys act on
  std::string number_typed;   // digits typed to pick a dimension
  std::string message;        // the last refusal or notice, shown once

  OptimiseProgress progress;             // as last shown while running
  std::optional<OptimiseResult> result;  // once the search has ended
  int first_row = 0;                     // the tables' first row shown
  int visible_rows = 1;                  // how many fit, found when drawn

  Panel title_panel, dims_panel, search_panel, entry_panel, progress_panel, keys_panel;
  Panel figures_panel, before_panel, after_panel;
};

// The screen for this gear, with the what-if table's settings and the
// pass's equal-lead setting; the start evaluated as the search will judge
// it; the set-up at its defaults.
void start_optimiser_screen(OptimiserScreen& screen, const std::string& engine_name, const GearModel& gear,
                            double equal_lead_deg, const NotchingRange& range);

// A dimension's bounds as the search will take them: typed, or the rule's.
DimensionBounds screen_bounds(const OptimiserScreen& screen, int dimension);
// The problem the set-up describes, dimensions in number order.
OptimiseProblem optimiser_problem(const OptimiserScreen& screen);
// Empty when the search can start; otherwise why not, for the screen.
std::optional<std::string> start_refusal(const OptimiserScreen& screen);

enum class OptimiserKeyAction {
  none,
  redraw,
  type_bounds,       // the field for the picked dimension's low and high bounds
  type_slip,         // the field for a die slip limit
  type_lead_band,    // the fields for the band's low and high
  type_full_cut_off, // the field for the full-gear cut-off
  start,             // the set-up can be searched
  accept,            // the result may be taken
  leave,             // back to the what-if screen, nothing taken
};
// What one key does in the set-up or the result; key is the code read,
// scan the second code of an extended key (0 otherwise). start and accept
// are returned only when allowed; otherwise the message says why not.
OptimiserKeyAction optimiser_screen_key(OptimiserScreen& screen, int key, int scan);

// The values typed into the fields (NaN: Enter alone, nothing typed). Each
// returns true when it changed the set-up; a value refused sets the message.
// Bounds: Enter alone keeps that bound as it was.
bool take_typed_bounds(OptimiserScreen& screen, double low, double high);
// Enter alone: back to the gear's own.
bool take_typed_slip(OptimiserScreen& screen, double limit);
// Enter alone at either: no band.
bool take_typed_lead_band(OptimiserScreen& screen, double low, double high);
// Enter alone: no limit.
bool take_typed_full_cut_off(OptimiserScreen& screen, double percent);

// When progress is shown, and how many threads search.
struct SearchPacing {
  bool by_work = false;                  // headless: at steps of evaluations
  unsigned threads = 0;                  // 0: every processor
  std::chrono::milliseconds interval{};  // the engine's progress interval
  int64_t next = 0;                      // by work: the evaluations of the next showing
  // Whether this report is one to show (and then to look for a key at).
  bool due(const OptimiseProgress& progress);
};
// time_virtual: as the platform's clock says; threads_available: false for
// a build that has no threads (the page).
SearchPacing search_pacing(bool time_virtual, bool threads_available);

// The search as the set-up gives it has begun: progress from nothing.
void begin_search(OptimiserScreen& screen);
// The search has ended (run to its end or stopped): the result stage.
void end_search(OptimiserScreen& screen, OptimiseResult result);

// Empty when the result can be accepted; otherwise why not.
std::optional<std::string> accept_refusal(const OptimiserScreen& screen);
// A dimension the result moved (the after gear's value differs from the
// start's, bit for bit).
bool dimension_moved(const OptimiserScreen& screen, int dimension);
