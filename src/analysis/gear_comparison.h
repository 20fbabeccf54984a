// Two gears side by side, each evaluated as a new pass would evaluate it
// (gear_trial.h: its own mid-gear, its own valve reference for equal leads
// at the same equal-lead setting, the settings counted from its own
// mid-gear): which dimensions differ, both notching tables at the same
// settings, both sets of figures of merit, and on the cut-off basis both
// sets of settings by cut-off, paired target by target.
//
// A gear that cannot be set at mid-gear or at the equal-lead setting is a
// value here, as in a trial: its tables are made as compute_trial_table
// makes them (and it has no settings by cut-off). Nothing here draws,
// reads keys or touches program-wide state.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "analysis/cut_off_settings.h"
#include "analysis/figures_of_merit.h"
#include "analysis/gear_trial.h"
#include "analysis/notching_settings.h"
#include "analysis/notching_table.h"
#include "model/core/gear_dimensions.h"

// How the two tables are set against each other.
enum class ComparisonBasis {
  setting,   // the same lifting-arm settings from each gear's own mid-gear
  cut_off,   // the settings at which the mean cut-off is 15, 20, ..., 75 %
};

struct ComparedGear {
  GearTrial trial;
  // Setting basis: one row per setting of the range. Cut-off basis: empty.
  std::vector<NotchingRow> rows;
  // Cut-off basis, for a trial that found mid-gear and its reference.
  std::optional<CutOffSettings> by_cut_off;
  FiguresOfMerit merit;  // of rows, or of the settings by cut-off
};

struct GearComparison {
  ComparisonBasis basis = ComparisonBasis::setting;
  NotchingRange range;
  double equal_lead_deg = 0;
  std::array<ComparedGear, 2> gears;
  std::array<bool, dimension_count> differs{};  // dimension i's values differ (two values that are no number count as the same)
};

// Which dimensions of a and b differ.
std::array<bool, dimension_count> differing_dimensions(const GearModel& a, const GearModel& b);

// Evaluates both gears over the range (which must have no fault) on the
// workspace's threads.
void compare_gears(const GearModel& first, const GearModel& second, double equal_lead_deg,
                   const NotchingRange& range, ComparisonBasis basis, NotchingWorkspace& workspace,
                   GearComparison& out);

// One gear as the comparison evaluates it, on its own: what --report
// prints is exactly this.
void evaluate_compared_gear(const GearModel& gear, double equal_lead_deg, const NotchingRange& range,
                            ComparisonBasis basis, NotchingWorkspace& workspace, ComparedGear& out);
