/*
 * Evaluates two gears under identical settings and keeps the results side by side. Each gear first
 * goes through a trial that finds its mid-gear and valve reference, and the basis then decides
 * whether a table or a search by cut-off follows. Both gears share one workspace and are evaluated
 * one after the other.
 */
#include "analysis/gear_comparison.h"

#include <cmath>
#include <memory>

std::array<bool, dimension_count> differing_dimensions(const GearModel& a, const GearModel& b) {
  std::array<bool, dimension_count> differs{};
  for (int i = 0; i < dimension_count; ++i) {
    const double x = dimension_value(a, i), y = dimension_value(b, i);
    // A NaN compares unequal even to itself, so a pair of NaNs is excluded here, while a NaN
    // against a number still counts as different.
    differs[static_cast<size_t>(i)] = x != y && !(std::isnan(x) && std::isnan(y));
  }
  return differs;
}

void evaluate_compared_gear(const GearModel& gear, double equal_lead_deg, const NotchingRange& range,
                            ComparisonBasis basis, NotchingWorkspace& workspace, ComparedGear& out) {
  out = ComparedGear{};
  auto work = std::make_unique<SweepResult>();
  try_gear(gear, equal_lead_deg, *work, out.trial);
  if (basis == ComparisonBasis::setting) {
    std::vector<NotchingSetting> settings;
    notching_settings(range, std::nullopt, settings);
    compute_trial_table(out.trial, settings, workspace, out.rows);
    out.merit = figures_of_merit(out.rows);
    return;
  }
  // Only the search needs a complete trial; the table above is made for a stopped one too. On this
  // return by_cut_off and merit stay empty and out.trial says why.
  if (!out.trial.ok()) return;
  out.by_cut_off.emplace();
  compute_cut_off_settings(out.trial.input, range, workspace, *out.by_cut_off);
  out.merit = cut_off_figures_of_merit(*out.by_cut_off);
}

void compare_gears(const GearModel& first, const GearModel& second, double equal_lead_deg,
                   const NotchingRange& range, ComparisonBasis basis, NotchingWorkspace& workspace,
                   GearComparison& out) {
  // The reset comes before the gears are read, so first and second must not refer into out.
  out = GearComparison{};
  out.basis = basis;
  out.range = range;
  out.equal_lead_deg = equal_lead_deg;
  out.differs = differing_dimensions(first, second);
  evaluate_compared_gear(first, equal_lead_deg, range, basis, workspace, out.gears[0]);
  evaluate_compared_gear(second, equal_lead_deg, range, basis, workspace, out.gears[1]);
}
