// A trial of a changed gear against the program's own pass with that gear:
// the same mid-gear, reference and table to the last bit; a gear that
// cannot be set at mid-gear, or that locks at the equal-lead setting, says
// so in every row and keeps only the figures that do not need what it
// lacks.
#include "analysis/gear_trial.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/figures_of_merit.h"
#include "examples/sample_engines.h"
#include "model/lifting_arm_step.h"
#include "model/mid_gear.h"
#include "model/pass_solution.h"
#include "support/test_support.h"

namespace {

// The rows agree in every figure, bit for bit.
::testing::AssertionResult same_rows(const std::vector<NotchingRow>& a, const std::vector<NotchingRow>& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " rows against " << b.size();
  for (size_t k = 0; k < a.size(); ++k) {
    const NotchingRow& x = a[k];
    const NotchingRow& y = b[k];
    const bool same =
        x.setting.angle_rad == y.setting.angle_rad && x.setting.is_pass == y.setting.is_pass &&
        x.direction == y.direction && x.lock.has_value() == y.lock.has_value() &&
        (!x.lock || (x.lock->fault == y.lock->fault && x.lock->crank_angle_deg == y.lock->crank_angle_deg)) &&
        x.events == y.events && x.die_slip == y.die_slip && x.link_angle_min == y.link_angle_min &&
        x.link_angle_max == y.link_angle_max && x.valve_travel == y.valve_travel &&
        x.die_deflection == y.die_deflection;
    if (!same)
      return ::testing::AssertionFailure() << "row " << k << " (" << x.setting.angle_deg << " deg) differs";
  }
  return ::testing::AssertionSuccess();
}

class GearTrialTest : public ::testing::Test {
 protected:
  // The pass as the main loop makes it with equal leads typed at
  // equal_deg, then the notching table as the notching screen makes it.
  std::vector<NotchingRow> table_of_a_pass(GearModel gear, double equal_deg) {
    solution.mid_gear_angle = find_mid_gear(gear);
    take_lifting_arm_setting(solution, gear, setting_from_prompt(equal_deg, solution.lifting_arm_angle));
    sweep_lifting_arm_setting(solution, gear, "Trial", ValveReference::equal_leads);
    notching_settings(NotchingRange{}, solution.lifting_arm_angle, settings);
    std::vector<NotchingRow> rows;
    compute_notching_table({gear, solution.mid_gear_angle, solution.equal_lead_offset}, settings,
                           workspace, rows);
    return rows;
  }

  test_support::TempDir dir;  // the pass writes "results.txt"
  PassSolution solution;      // what the pass solved
  std::unique_ptr<SweepResult> work = std::make_unique<SweepResult>();
  NotchingWorkspace workspace{2};
  std::vector<NotchingSetting> settings;
};

TEST_F(GearTrialTest, ATrialGivesThePassOfTheChangedGear) {
  struct Case {
    const char* what;
    GearModel gear;
    double equal_deg;
  };
  auto changed = [](GearModel g, double GearModel::*field, double value) {
    g.*field = value;
    return g;
  };
  const GearModel five = sample_engines::five_inch_gauge();
  const GearModel express = sample_engines::express_18x26();
  const Case cases[] = {
      {"a longer hanger", changed(five, &GearModel::hanger_length, 3.9), 15},
      {"the lifting pin off the middle radius", changed(five, &GearModel::lifting_pin_circ, 0.06), 15},
      {"the lifting pin nearer the slot, back gear", changed(five, &GearModel::lifting_pin_radial, -0.3),
       -10},
      {"more advance, at mid-gear", changed(five, &GearModel::advance_deg, 22.5), 0},
      {"a lower weighshaft, full size", changed(express, &GearModel::weighshaft_dy, 580), 12.5},
      {"slide valves through a rocker", sample_engines::slide_valve_3half(), 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    solution = PassSolution{};
    const std::vector<NotchingRow> pass = table_of_a_pass(c.gear, c.equal_deg);
    const double pass_mid_gear = solution.mid_gear_angle;
    const double pass_reference = solution.equal_lead_offset;

    GearTrial trial;
    try_gear(c.gear, c.equal_deg, *work, trial);
    ASSERT_TRUE(trial.ok());
    EXPECT_EQ(trial.input.mid_gear_angle, pass_mid_gear);
    EXPECT_EQ(trial.input.equal_lead_offset, pass_reference);
    std::vector<NotchingRow> rows;
    compute_trial_table(trial, settings, workspace, rows);
    EXPECT_TRUE(same_rows(rows, pass));

    // The drawing's pose is the pass's own crank position 0.
    const std::optional<GearPose> pose =
        pose_at_setting(c.gear, trial.input.mid_gear_angle, solution.lifting_arm_angle, *work);
    ASSERT_TRUE(pose);
    for (int j : {top_pin, bottom_pin, lifting_pin, arm_pin, die, crank_pin, crosshead}) {
      EXPECT_EQ(pose->x[j], solution.motion.joint_x[0][j]) << "joint " << j;
      EXPECT_EQ(pose->y[j], solution.motion.joint_y[0][j]) << "joint " << j;
    }
  }
}

TEST_F(GearTrialTest, AGearThatCannotBeSetAtMidGearLocksEveryRow) {
  GearModel gear = sample_engines::five_inch_gauge();
  gear.hanger_length = 0.5;  // cannot reach from the arm to the centred link
  GearTrial trial;
  try_gear(gear, 15, *work, trial);
  EXPECT_EQ(trial.stop, TrialStop::mid_gear);
  EXPECT_EQ(trial.mid_gear_fault, AssemblyFault::hanger);

  notching_settings(NotchingRange{}, 15 * radians_per_degree, settings);
  std::vector<NotchingRow> rows;
  compute_trial_table(trial, settings, workspace, rows);
  ASSERT_EQ(rows.size(), settings.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    ASSERT_TRUE(rows[k].lock);
    EXPECT_EQ(rows[k].lock->fault, AssemblyFault::hanger);
    EXPECT_EQ(rows[k].setting.angle_rad, settings[k].angle_rad);
  }
  EXPECT_EQ(figures_of_merit(rows).working_settings, 0);
}

TEST_F(GearTrialTest, WithoutAReferenceTheRowsKeepOnlyWhatNeedsNone) {
  // A short hanger on a weighshaft beyond the link: the gear locks from 20
  // degrees up, and equal leads were asked for at 20.
  GearModel gear = sample_engines::five_inch_gauge();
  gear.hanger_length = 1.0;
  gear.weighshaft_dx = 8.0;
  GearTrial trial;
  try_gear(gear, 20, *work, trial);
  ASSERT_EQ(trial.stop, TrialStop::equal_leads);
  EXPECT_EQ(trial.reference_lock.fault, AssemblyFault::hanger);

  // The same settings from a pass that could set its reference (at 0).
  const std::vector<NotchingRow> with_reference = table_of_a_pass(gear, 0);
  notching_settings(NotchingRange{}, 20 * radians_per_degree, settings);
  std::vector<NotchingRow> rows;
  compute_trial_table(trial, settings, workspace, rows);
  ASSERT_EQ(rows.size(), with_reference.size());
  int locked = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(rows[k].setting.angle_deg);
    const NotchingRow& r = rows[k];
    const NotchingRow& w = with_reference[k];
    ASSERT_EQ(r.assembled(), w.assembled());
    if (!r.assembled()) {
      ++locked;
      EXPECT_EQ(r.lock->crank_angle_deg, w.lock->crank_angle_deg);
      continue;
    }
    EXPECT_EQ(r.events, ValveEventFigures{});
    ASSERT_TRUE(w.events.percent[head_cut_off]);  // the reference would have given events
    EXPECT_EQ(r.die_slip, w.die_slip);
    EXPECT_EQ(r.valve_travel, w.valve_travel);
    EXPECT_EQ(r.link_angle_max, w.link_angle_max);
  }
  EXPECT_GE(locked, 2);
  EXPECT_LT(locked, static_cast<int>(rows.size()));
}

}  // namespace
