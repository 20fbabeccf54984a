// The optimiser: it finds a fine scan's best gear back from two dimensions
// moved off it; on the sample engines it never does worse than the start,
// keeps to its bounds and constraints, and its figures are the ones a new
// pass computes for the gear it returns; the same answer on one thread and
// on several; gears that lock are never chosen; a search stopped early
// still keeps those promises; and every problem it cannot search is said so.
#include "analysis/optimiser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "examples/sample_engines.h"

namespace {

constexpr unsigned test_threads = 4;

std::vector<NotchingSetting> default_settings() {
  std::vector<NotchingSetting> s;
  notching_settings(NotchingRange{}, std::nullopt, s);
  return s;
}

OptimiseProblem problem_for(const GearModel& gear, const std::vector<int>& dims) {
  OptimiseProblem p;
  p.start = gear;
  for (int d : dims) p.vary.push_back(default_bounds(gear, d));
  return p;
}

OptimiseResult run(const OptimiseProblem& p, unsigned threads = test_threads) {
  OptimiseControl c;
  c.threads = threads;
  return optimise(p, c);
}

// Every dimension not searched, and the spare slot, exactly the start's;
// every one searched within its bounds.
void expect_within_bounds(const OptimiseResult& r, const OptimiseProblem& p) {
  GearModel moved_back = r.after.gear;
  for (const DimensionBounds& b : p.vary) {
    const double v = dimension_value(r.after.gear, b.dimension);
    EXPECT_GE(v, b.low) << "dimension " << b.dimension;
    EXPECT_LE(v, b.high) << "dimension " << b.dimension;
    set_dimension(moved_back, b.dimension, dimension_value(p.start, b.dimension));
  }
  EXPECT_EQ(moved_back, p.start);
}

// The figures of the gear returned, computed again the way the report and
// a new pass compute them, on a workspace of several threads.
void expect_figures_of_a_new_pass(const GearEvaluation& e, const OptimiseProblem& p) {
  auto work = std::make_unique<SweepResult>();
  GearTrial trial;
  try_gear(e.gear, p.equal_lead_deg, *work, trial);
  ASSERT_TRUE(trial.ok());
  std::vector<NotchingSetting> settings;
  notching_settings(p.angles, std::nullopt, settings);
  NotchingWorkspace workspace(3);
  std::vector<NotchingRow> rows;
  compute_notching_table(trial.input, settings, workspace, rows);
  const FiguresOfMerit f = figures_of_merit(rows);
  ASSERT_TRUE(f.forward_cut_off_difference && f.back_cut_off_difference);
  ASSERT_TRUE(e.goal());
  EXPECT_EQ(std::max(f.forward_cut_off_difference->value, f.back_cut_off_difference->value), *e.goal());
  EXPECT_EQ(f.working_settings, e.merit.working_settings);
  ASSERT_TRUE(f.largest_die_slip && e.merit.largest_die_slip);
  EXPECT_EQ(f.largest_die_slip->value, e.merit.largest_die_slip->value);
  ASSERT_EQ(rows.size(), e.rows.size());
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].events, e.rows[k].events) << k;
}

// --- finding a known best gear back --------------------------------------------

struct RecoveryCase {
  int first;
  int second;
};

class FindsTheScanBack : public ::testing::TestWithParam<RecoveryCase> {};

// The best gear of a fine scan over two dimensions (a grid, then a finer
// grid around its best cell); then those two moved off it, and the
// optimiser, given just them to vary in the scan's box, must come back to
// the scan's figure within 0.2 points.
TEST_P(FindsTheScanBack, WithinAFifthOfAPoint) {
  const RecoveryCase c = GetParam();
  const GearModel engine = sample_engines::five_inch_gauge();
  const DimensionBounds a = default_bounds(engine, c.first);
  const DimensionBounds b = default_bounds(engine, c.second);
  const std::vector<NotchingSetting> settings = default_settings();
  GearEvaluator evaluator(0, settings, test_threads);

  struct Cell {
    double x, y;
  };
  auto scan = [&](double x0, double x1, double y0, double y1, int n, Cell& best_cell, double& best) {
    std::vector<GearModel> gears;
    std::vector<Cell> cells;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        const Cell cell{x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * j / n};
        GearModel g = engine;
        set_dimension(g, c.first, cell.x);
        set_dimension(g, c.second, cell.y);
        gears.push_back(g);
        cells.push_back(cell);
      }
    std::vector<GearEvaluation> out;
    evaluator.evaluate(gears, out);
    for (size_t k = 0; k < out.size(); ++k) {
      const auto goal = out[k].goal();
      if (!out[k].assembles() || !goal || !out[k].merit.forward_cut_off_difference ||
          !out[k].merit.back_cut_off_difference)
        continue;
      if (*goal < best) {
        best = *goal;
        best_cell = cells[k];
      }
    }
  };
  double scan_best = INFINITY;
  Cell cell{};
  const int n = 40;
  scan(a.low, a.high, b.low, b.high, n, cell, scan_best);
  const double dx = (a.high - a.low) / n, dy = (b.high - b.low) / n;
  scan(std::max(a.low, cell.x - dx), std::min(a.high, cell.x + dx), std::max(b.low, cell.y - dy),
       std::min(b.high, cell.y + dy), 20, cell, scan_best);
  ASSERT_TRUE(std::isfinite(scan_best));

  // The scan's gear, then both dimensions moved a quarter of their range
  // off it, towards the middle of the box.
  GearModel equal = engine;
  set_dimension(equal, c.first, cell.x);
  set_dimension(equal, c.second, cell.y);
  GearModel moved = equal;
  const double mid_a = (a.low + a.high) / 2, mid_b = (b.low + b.high) / 2;
  set_dimension(moved, c.first, cell.x + (cell.x < mid_a ? 1 : -1) * (a.high - a.low) / 4);
  set_dimension(moved, c.second, cell.y + (cell.y < mid_b ? 1 : -1) * (b.high - b.low) / 4);

  OptimiseProblem p;
  p.start = moved;
  p.vary = {a, b};
  p.slip_rule = SlipRule::none;  // the scan knew no slip limit either
  const OptimiseResult r = run(p);
  ASSERT_TRUE(r.before.goal() && r.after.goal());
  EXPECT_GT(*r.before.goal(), scan_best + 1) << "the moved gear must start well off the scan's best";
  EXPECT_EQ(r.outcome, OptimiseOutcome::improved);
  RecordProperty("scan_figure", std::to_string(scan_best));
  RecordProperty("optimiser_figure", std::to_string(*r.after.goal()));
  EXPECT_LE(*r.after.goal(), scan_best + 0.2)
      << "scan " << scan_best << " at " << cell.x << ", " << cell.y << "; optimiser "
      << dimension_value(r.after.gear, c.first) << ", " << dimension_value(r.after.gear, c.second);
  expect_within_bounds(r, p);
}

// The lifting pin's two offsets; the hanger with the radial offset.
INSTANTIATE_TEST_SUITE_P(Pairs, FindsTheScanBack, ::testing::Values(RecoveryCase{11, 12}, RecoveryCase{9, 12}));

// --- the sample engines --------------------------------------------------------

struct SampleCase {
  const char* name;
  GearModel (*gear)();
};

class SampleEngine : public ::testing::TestWithParam<SampleCase> {};

// With the default dimensions and bounds: better than the start, within
// the bounds, every setting assembled, the slip no worse than the start's,
// the working settings of both gears kept, and the figures exactly those
// of a new pass with the gear returned.
TEST_P(SampleEngine, DefaultProblemImprovesWithinBoundsAndConstraints) {
  const OptimiseProblem p = problem_for(GetParam().gear(), default_varied_dimensions());
  const OptimiseResult r = run(p);
  ASSERT_TRUE(r.before.goal() && r.after.goal());
  EXPECT_EQ(r.outcome, OptimiseOutcome::improved);
  EXPECT_LT(*r.after.goal(), *r.before.goal());
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.bounds, p.vary);
  expect_within_bounds(r, p);
  EXPECT_TRUE(r.after.assembles());
  ASSERT_TRUE(r.constraints.slip_limit);
  EXPECT_EQ(*r.constraints.slip_limit, r.before.merit.largest_die_slip->value);
  EXPECT_LE(r.after.merit.largest_die_slip->value, *r.constraints.slip_limit);
  EXPECT_TRUE(r.after.merit.forward_cut_off_difference && r.after.merit.back_cut_off_difference);
  EXPECT_TRUE(constraints_met(r.after, r.constraints));
  expect_figures_of_a_new_pass(r.after, p);
  expect_figures_of_a_new_pass(r.before, p);
  EXPECT_EQ(r.before.gear, p.start);
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleEngine,
                         ::testing::Values(SampleCase{"Gauge5inch", sample_engines::five_inch_gauge},
                                           SampleCase{"Express18x26mm", sample_engines::express_18x26},
                                           SampleCase{"Slide3half", sample_engines::slide_valve_3half}),
                         [](const ::testing::TestParamInfo<SampleCase>& engine) { return std::string(engine.param.name); });

// --- determinism ---------------------------------------------------------------

TEST(Optimiser, GivesTheSameGearOnOneThreadAndOnMany) {
  OptimiseProblem p = problem_for(sample_engines::express_18x26(), {9, 11, 12});
  p.seed = 7;
  const OptimiseResult one = run(p, 1);
  const OptimiseResult many = run(p, 5);
  EXPECT_EQ(one.threads, 1u);
  EXPECT_EQ(many.threads, 5u);
  EXPECT_EQ(one.after.gear, many.after.gear);
  EXPECT_EQ(one.evaluations, many.evaluations);
  EXPECT_EQ(one.after.goal(), many.after.goal());
  // Another seed is another sample, though it may well end at the same gear.
  p.seed = 8;
  const OptimiseResult other = run(p, 5);
  EXPECT_LE(*other.after.goal(), *other.before.goal());
}

// --- constraints ---------------------------------------------------------------

// Limits that the start itself breaks (a slip under its own) or only just
// meets (its own full-gear cut-off, a lead band around its own leads): the
// gear returned meets every one, and still has a smaller goal.
TEST(Optimiser, KeepsEveryConstraintGiven) {
  const GearModel engine = sample_engines::five_inch_gauge();
  OptimiseProblem p = problem_for(engine, default_varied_dimensions());
  const OptimiseResult free = run(p);
  const GearEvaluation& start = free.before;
  p.slip_rule = SlipRule::given;
  p.slip_limit = start.merit.largest_die_slip->value * 0.95;
  p.lead_band = LeadBand{start.merit.lead_min->value - 0.002, start.merit.lead_max->value + 0.002};
  p.full_cut_off_pct = *start.full_gear_cut_off();
  const OptimiseResult r = run(p);
  EXPECT_FALSE(r.start_met_constraints);
  EXPECT_EQ(r.outcome, OptimiseOutcome::improved);
  EXPECT_TRUE(slip_met(r.after, r.constraints));
  EXPECT_TRUE(leads_met(r.after, r.constraints));
  EXPECT_TRUE(full_gear_met(r.after, r.constraints));
  EXPECT_LE(r.after.merit.largest_die_slip->value, p.slip_limit);
  EXPECT_GE(r.after.merit.lead_min->value, p.lead_band->low);
  EXPECT_LE(r.after.merit.lead_max->value, p.lead_band->high);
  EXPECT_GE(*r.after.full_gear_cut_off(), *p.full_cut_off_pct);
  EXPECT_LT(*r.after.goal(), *start.goal());
  expect_within_bounds(r, p);
  // The full-gear cut-off of the unconstrained result fell below the
  // start's: the constraint is what kept it.
  EXPECT_LT(*free.after.full_gear_cut_off(), *start.full_gear_cut_off());
}

TEST(Optimiser, ReturnsTheStartWhenNoGearMeetsTheConstraints) {
  OptimiseProblem p = problem_for(sample_engines::slide_valve_3half(), {9, 12});
  p.slip_rule = SlipRule::given;
  p.slip_limit = 1e-6;
  const OptimiseResult r = run(p);
  EXPECT_EQ(r.outcome, OptimiseOutcome::no_feasible);
  EXPECT_EQ(r.after.gear, p.start);
  EXPECT_GT(r.evaluations, 100);
}

// Bounds so narrow that nothing in them does better give the start back
// exactly; nothing returned is ever worse than the start.
TEST(Optimiser, NeverReturnsAWorseGear) {
  const GearModel engine = sample_engines::slide_valve_3half();
  const OptimiseResult best = run(problem_for(engine, {11, 12}));
  OptimiseProblem p;
  p.start = best.after.gear;
  for (int d : {11, 12}) {
    const double v = dimension_value(p.start, d);
    p.vary.push_back({d, v - 1e-7, v + 1e-7});
  }
  const OptimiseResult r = run(p);
  ASSERT_TRUE(r.after.goal());
  EXPECT_LE(*r.after.goal(), *r.before.goal());
  if (r.outcome == OptimiseOutcome::start_kept) {
    EXPECT_EQ(r.after.gear, p.start);
  }
}

// --- gears that lock -----------------------------------------------------------

// A hanger range whose short end cannot reach the link over the settings:
// the search meets gears that lock, and never returns one.
TEST(Optimiser, NeverReturnsAGearThatLocks) {
  const GearModel engine = sample_engines::five_inch_gauge();
  OptimiseProblem p = problem_for(engine, {9, 11});
  p.vary[0] = {9, 1.9, 4.4};
  {
    GearModel short_hanger = engine;
    set_dimension(short_hanger, 9, 1.9);
    NotchingWorkspace workspace(1);
    auto work = std::make_unique<SweepResult>();
    GearEvaluation e;
    evaluate_gear(short_hanger, 0, default_settings(), workspace, *work, e);
    ASSERT_FALSE(e.assembles());
  }
  const OptimiseResult r = run(p);
  EXPECT_EQ(r.outcome, OptimiseOutcome::improved);
  EXPECT_TRUE(r.after.assembles());
  expect_within_bounds(r, p);
}

TEST(Optimiser, SearchesNothingFromAStartThatLocks) {
  GearModel engine = sample_engines::five_inch_gauge();
  set_dimension(engine, 9, 2.25);
  OptimiseProblem p;
  p.start = engine;
  p.vary = {{9, 2.0, 4.0}};
  const OptimiseResult r = run(p);
  EXPECT_EQ(r.outcome, OptimiseOutcome::start_fails);
  EXPECT_FALSE(r.before.assembles());
  ASSERT_NE(r.before.first_lock(), nullptr);
  EXPECT_EQ(r.before.first_lock()->lock->fault, AssemblyFault::hanger);
  EXPECT_EQ(r.after.gear, engine);
  EXPECT_EQ(r.evaluations, 1);
}

// --- progress and stopping -------------------------------------------------------

// Progress comes on the calling thread, the best figure never rising and
// its dimensions within bounds; a stop set from it ends the search early
// with a gear that still keeps the promises.
TEST(Optimiser, ReportsProgressAndStopsWhenAsked) {
  const OptimiseProblem p = problem_for(sample_engines::five_inch_gauge(), default_varied_dimensions());
  std::atomic<bool> stop{false};
  std::vector<OptimiseProgress> seen;
  bool off_thread = false;
  const auto caller = std::this_thread::get_id();
  OptimiseControl c;
  c.threads = test_threads;
  c.progress_interval = std::chrono::milliseconds(0);  // after every evaluation of the calling thread
  c.stop = &stop;
  c.progress = [&](const OptimiseProgress& progress) {
    if (std::this_thread::get_id() != caller) off_thread = true;
    seen.push_back(progress);
    if (progress.evaluations >= 200) stop = true;
  };
  const OptimiseResult r = optimise(p, c);
  EXPECT_FALSE(off_thread);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(r.stopped);
  // Stopped within the sample (1 + 280 gears for six dimensions), a few
  // evaluations already under way on the other threads allowed for.
  EXPECT_GE(r.evaluations, 200);
  EXPECT_LT(r.evaluations, 200 + 10 * static_cast<int64_t>(test_threads));
  EXPECT_LT(r.evaluations, seen.back().most_evaluations);
  for (size_t k = 1; k < seen.size(); ++k) {
    EXPECT_GE(seen[k].evaluations, seen[k - 1].evaluations);
    ASSERT_TRUE(seen[k].best_goal && seen[k - 1].best_goal);
    EXPECT_LE(*seen[k].best_goal, *seen[k - 1].best_goal);
  }
  const OptimiseProgress& last = seen.back();
  EXPECT_EQ(last.evaluations, r.evaluations);
  ASSERT_EQ(last.best_values.size(), p.vary.size());
  for (size_t j = 0; j < p.vary.size(); ++j) {
    EXPECT_GE(last.best_values[j], p.vary[j].low);
    EXPECT_LE(last.best_values[j], p.vary[j].high);
  }
  EXPECT_EQ(*last.best_goal, *r.after.goal());
  EXPECT_LE(*r.after.goal(), *r.before.goal());
  EXPECT_TRUE(r.after.assembles());
  expect_within_bounds(r, p);
}

// --- bounds and faults -----------------------------------------------------------

TEST(Optimiser, DefaultBoundsFollowTheirRule) {
  const GearModel g = sample_engines::five_inch_gauge();  // eccentric rod 6.5
  struct Case {
    int dimension;
    double low, high;
  } cases[] = {
      {9, 3.75 - 0.65, 3.75 + 0.65},       // a length: a tenth of the rod either way
      {12, -0.375 - 0.65, -0.375 + 0.65},  // a signed offset may cross zero
      {15, 0.1875 / 2, 0.1875 + 0.65},     // a size kept to half its value
      {4, 15, 25},                         // the advance: 5 degrees
      {18, 0.9, 1.1},                      // the rocker ratio: a tenth of itself
  };
  for (const Case& c : cases) {
    const DimensionBounds b = default_bounds(g, c.dimension);
    EXPECT_EQ(b.dimension, c.dimension);
    EXPECT_DOUBLE_EQ(b.low, c.low) << c.dimension;
    EXPECT_DOUBLE_EQ(b.high, c.high) << c.dimension;
    EXPECT_FALSE(bounds_fault(g, b)) << c.dimension;
  }
  EXPECT_EQ(default_varied_dimensions(), (std::vector<int>{6, 7, 8, 9, 11, 12}));
}

TEST(Optimiser, NamesEveryProblemItCannotSearch) {
  const GearModel g = sample_engines::five_inch_gauge();
  struct Case {
    const char* what;
    void (*change)(OptimiseProblem&);
    const char* says;
  } cases[] = {
      {"no dimension", [](OptimiseProblem& p) { p.vary.clear(); }, "no dimension to vary"},
      {"no such number", [](OptimiseProblem& p) { p.vary[0].dimension = 19; }, "no dimension 19"},
      {"admission", [](OptimiseProblem& p) { p.vary[0] = {16, -1, 1}; }, "whole values only"},
      {"rocker type", [](OptimiseProblem& p) { p.vary[0] = {17, -1, 1}; }, "whole values only"},
      {"start left out", [](OptimiseProblem& p) { p.vary[0] = {9, 4, 5}; }, "leave out the gear's own value 3.75"},
      {"empty range", [](OptimiseProblem& p) { p.vary[0] = {9, 3.75, 3.75}; }, "low bound must be below"},
      {"not finite", [](OptimiseProblem& p) { p.vary[0] = {9, 3, INFINITY}; }, "finite"},
      {"a size through zero", [](OptimiseProblem& p) { p.vary[0] = {9, -1, 4}; }, "size must stay above 0"},
      {"twice", [](OptimiseProblem& p) { p.vary.push_back(p.vary[0]); }, "named twice"},
      {"bad settings", [](OptimiseProblem& p) { p.angles.step_deg = 0; }, "the settings"},
      {"slip limit", [](OptimiseProblem& p) { p.slip_rule = SlipRule::given; p.slip_limit = 0; }, "slip limit"},
      {"lead band", [](OptimiseProblem& p) { p.lead_band = LeadBand{0.1, 0.05}; }, "lead band"},
      {"full gear", [](OptimiseProblem& p) { p.full_cut_off_pct = 101; }, "0 to 100"},
  };
  for (const Case& c : cases) {
    OptimiseProblem p = problem_for(g, {9, 11});
    c.change(p);
    const std::optional<std::string> fault = problem_fault(p);
    ASSERT_TRUE(fault) << c.what;
    EXPECT_NE(fault->find(c.says), std::string::npos) << c.what << ": " << *fault;
    // Nothing is searched for a problem with a fault.
    const OptimiseResult r = run(p, 1);
    EXPECT_EQ(r.outcome, OptimiseOutcome::start_fails) << c.what;
    EXPECT_EQ(r.evaluations, 1) << c.what;
  }
  EXPECT_FALSE(problem_fault(problem_for(g, {9, 11})));
}

}  // namespace
