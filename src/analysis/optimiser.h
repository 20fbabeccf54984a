// The optimiser: the dimensions of a gear, moved within bounds, that give
// the smallest difference between the head-end and the crank-end cut-off
// over the working settings of both gears, every candidate evaluated
// exactly as a new pass would evaluate it (gear_trial.h: its own mid-gear,
// its own valve reference at the pass's equal-lead setting, the settings
// counted from its own mid-gear, every setting swept through the model
// core's continuation with its lock detection).
//
//   goal         the larger of the figures of merit's two largest cut-off
//                differences (forward and back gear), percentage points
//   constraints  every setting of the range assembles (always); the gear
//                keeps a working setting in each gear the start has one in;
//                optionally: the largest die slip at most a limit (by
//                default the start's own), every lead of the working
//                settings within a band, the cut-off of both ends at the
//                range's two end settings at least a figure
//   search       a Latin-hypercube sample of the bounds (seeded), then
//                NLopt's BOBYQA polishing the start and the best of the
//                sample; the search works on a smooth stand-in for the goal
//                (an 8-norm of the differences, settings fading in and out
//                at the working range's edges, constraints as penalties)
//                and every candidate is judged by the true figures
//
// Promises
// - The same problem gives the same result whatever the number of threads:
//   the candidates are a fixed sequence, each evaluated on its own, and the
//   best is chosen in a fixed order (the smallest goal, the earliest
//   candidate on a tie).
// - The result is never a gear outside the bounds, never one that fails to
//   assemble anywhere in the range, never one that breaks a constraint the
//   start meets, and never one with a larger goal than the start's: when
//   nothing better is found the start itself is the result.
// - Pure computation: nothing drawn, no keys, no files, no program-wide
//   state. Threads are started and joined inside optimise(); the progress
//   callback runs on the calling thread only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/figures_of_merit.h"
#include "analysis/gear_trial.h"
#include "analysis/notching_settings.h"
#include "analysis/notching_table.h"
#include "model/core/gear_dimensions.h"

// One dimension the search may move, by its number, and the closed range it
// stays in.
struct DimensionBounds {
  int dimension = 0;
  double low = 0;
  double high = 0;
  bool operator==(const DimensionBounds&) const = default;
};

// The suspension, moved when no dimensions are named: weighshaft position
// (6, 7), lifting arm (8), hanger (9) and the lifting pin's offsets (11, 12).
std::vector<int> default_varied_dimensions();

// The bounds of a dimension when none are given: a length its value plus or
// minus a tenth of the eccentric rod (a size, a length that cannot be
// negative, kept to at least half its value); the advance plus or minus 5
// degrees; the rocker ratio plus or minus a tenth of itself.
DimensionBounds default_bounds(const GearModel& gear, int dimension);
// That rule in words, for printing beside the bounds.
std::string default_bounds_rule(const GearModel& gear);

// Whether a dimension is a size, above zero in any gear that can be built:
// is_size_dimension, model/core/gear_dimensions.h.

// Empty when the search may move this dimension; otherwise why not, as a
// sentence (a number that names no dimension; admission and rocker type,
// which take whole values only).
std::optional<std::string> varied_dimension_fault(int dimension);
// Empty when the bounds can be searched from this gear: finite, low below
// high, the gear's own value within them, a size kept above zero.
std::optional<std::string> bounds_fault(const GearModel& start, const DimensionBounds& bounds);

struct LeadBand {
  double low = 0;
  double high = 0;
};

// How the largest die slip is limited.
enum class SlipRule {
  start,  // at most the start's own (the default)
  given,  // at most slip_limit
  none,   // not limited
};

struct OptimiseProblem {
  GearModel start;
  double equal_lead_deg = 0;           // the pass's equal-lead setting, degrees from mid-gear
  NotchingRange angles{};              // the settings the goal and the constraints look at
  std::vector<DimensionBounds> vary;   // at least one; each dimension once
  SlipRule slip_rule = SlipRule::start;
  double slip_limit = 0;               // with SlipRule::given
  std::optional<LeadBand> lead_band;
  std::optional<double> full_cut_off_pct;
  uint64_t seed = 1;
};

// Empty when the problem can be searched; otherwise what is wrong with it,
// as a sentence (the range, a dimension, its bounds, a constraint's figure).
std::optional<std::string> problem_fault(const OptimiseProblem& problem);

// The constraints as they were applied (the slip limit resolved).
struct OptimiseConstraints {
  std::optional<double> slip_limit;
  std::optional<LeadBand> lead_band;
  std::optional<double> full_cut_off_pct;
};

// A gear evaluated as a new pass would evaluate it, over the range.
struct GearEvaluation {
  GearModel gear;
  GearTrial trial;
  std::vector<NotchingRow> rows;  // one per setting of the range, as compute_trial_table gives them
  FiguresOfMerit merit;

  // Mid-gear, the valve reference and every setting of the range found.
  bool assembles() const;
  // The first setting that locks (rows in range order), when the trial
  // itself got through.
  const NotchingRow* first_lock() const;
  // The goal: the larger of the two largest cut-off differences; empty
  // when the gear has no working setting in either gear.
  std::optional<double> goal() const;
  // The smallest cut-off of either end at the range's first and last
  // settings; empty when one of the four is not found.
  std::optional<double> full_gear_cut_off() const;
};

// settings: notching_settings(range, nullopt, ...), as the report takes them.
void evaluate_gear(const GearModel& gear, double equal_lead_deg, std::span<const NotchingSetting> settings,
                   NotchingWorkspace& workspace, SweepResult& work, GearEvaluation& evaluation);

// Each constraint on its own; one not set is met.
bool slip_met(const GearEvaluation& e, const OptimiseConstraints& c);
bool leads_met(const GearEvaluation& e, const OptimiseConstraints& c);
bool full_gear_met(const GearEvaluation& e, const OptimiseConstraints& c);
// All of them, and the gear assembles over the range.
bool constraints_met(const GearEvaluation& e, const OptimiseConstraints& c);

// Many gears evaluated side by side, each on one thread of its own (the
// optimiser's candidates are evaluated so). threads 0: one per processor
// the process may use.
class GearEvaluator {
 public:
  GearEvaluator(double equal_lead_deg, std::span<const NotchingSetting> settings, unsigned threads = 0);
  ~GearEvaluator();
  GearEvaluator(const GearEvaluator&) = delete;
  GearEvaluator& operator=(const GearEvaluator&) = delete;

  unsigned threads() const;
  // One evaluation per gear, in the gears' order.
  void evaluate(std::span<const GearModel> gears, std::vector<GearEvaluation>& out);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

struct OptimiseProgress {
  int64_t evaluations = 0;      // candidates evaluated so far
  int64_t most_evaluations = 0; // the most the search will make
  std::optional<double> best_goal;  // the best goal of a candidate that meets every constraint
  std::vector<double> best_values;  // its dimensions, in the order of problem.vary
};

struct OptimiseControl {
  unsigned threads = 0;  // 0: one per processor the process may use
  // Called on the calling thread between evaluations, at most once in each
  // progress_interval (0: after every evaluation it makes), and once at the
  // end.
  std::function<void(const OptimiseProgress&)> progress;
  std::chrono::milliseconds progress_interval{100};
  // Looked at between evaluations: once set, the search ends with the best
  // found so far (which still keeps every promise above but the first).
  const std::atomic<bool>* stop = nullptr;
};

enum class OptimiseOutcome {
  improved,      // after has a smaller goal than before (or meets the constraints the start broke)
  start_kept,    // nothing within the bounds did better: after is the start
  no_feasible,   // the start breaks a constraint and no candidate met them all: after is the start
  start_fails,   // the start does not assemble over the range or has no working setting: nothing searched
};

struct OptimiseResult {
  OptimiseOutcome outcome = OptimiseOutcome::start_fails;
  std::vector<DimensionBounds> bounds;  // as searched, in the problem's order
  OptimiseConstraints constraints;      // as applied
  GearEvaluation before;                // the start
  GearEvaluation after;                 // the result (the start when nothing was better)
  int64_t evaluations = 0;
  bool stopped = false;  // the stop flag ended the search early
  unsigned threads = 0;  // the threads it ran on

  bool start_met_constraints = false;
};

// problem must have no problem_fault (otherwise the result is start_fails
// with nothing evaluated).
OptimiseResult optimise(const OptimiseProblem& problem, const OptimiseControl& control = {});
