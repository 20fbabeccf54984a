// The notching table on real gears: the row at the pass's setting holds the
// summary's figures exactly, a gear whose die cannot slip shows no slip, a
// setting that locks says where and leaves the other rows as they are, and
// threads change nothing.
#include "analysis/notching_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/link_motion.h"
#include "analysis/valve_events.h"
#include "examples/sample_engines.h"
#include "model/lifting_arm_step.h"
#include "model/mid_gear.h"
#include "model/pass_solution.h"
#include "support/test_support.h"

namespace {

struct Engine {
  const char* name;
  GearModel gear;
};

const Engine sample_engines_list[] = {
    {"5-inch gauge", sample_engines::five_inch_gauge()},
    {"18 by 26 express", sample_engines::express_18x26()},
    {"3 1/2-inch gauge, slide valves", sample_engines::slide_valve_3half()},
};

const NotchingRow* pass_row(const std::vector<NotchingRow>& rows) {
  for (const NotchingRow& r : rows)
    if (r.setting.is_pass) return &r;
  return nullptr;
}

// The table of a gear as the notching screen makes it from the program's
// pass: its mid-gear angle, valve reference and setting.
std::vector<NotchingRow> table_after_the_pass(const GearModel& gear, const PassSolution& solution,
                                              unsigned threads = 3) {
  std::vector<NotchingSetting> settings;
  notching_settings(NotchingRange{}, solution.lifting_arm_angle, settings);
  NotchingWorkspace workspace(threads);
  std::vector<NotchingRow> rows;
  compute_notching_table({gear, solution.mid_gear_angle, solution.equal_lead_offset}, settings, workspace,
                         rows);
  return rows;
}

class NotchingTable : public ::testing::Test {
 protected:
  test_support::TempDir dir;  // the pass writes "results.txt"
};

// The pass as the main loop makes it (equal leads at one setting), then
// perhaps the lifting arm re-set from the menu with the reference kept; the
// summary reads the program's table, the notching table its own sweeps.
TEST_F(NotchingTable, TheRowAtThePassSettingHoldsTheSummarysFigures) {
  struct Pass {
    double equal_lead_deg;
    std::optional<double> adjusted_deg;  // menu 3 afterwards
  };
  // At full gear the admission comes within the last 2 degrees before a
  // dead centre: its crossing is found through entry 180.
  const Pass passes[] = {{15, std::nullopt}, {-10, std::nullopt}, {0, 20.0}, {5, -12.5},
                         {0, 7.3},           {0, 25.0},           {0, -25.0}};
  for (const Engine& e : sample_engines_list) {
    for (const Pass& pass : passes) {
      SCOPED_TRACE(std::string(e.name) + ", equal leads at " + std::to_string(pass.equal_lead_deg));
      PassSolution solution;
      GearModel gear = e.gear;
      solution.mid_gear_angle = find_mid_gear(gear);
      take_lifting_arm_setting(solution, gear,
                               setting_from_prompt(pass.equal_lead_deg, solution.lifting_arm_angle));
      sweep_lifting_arm_setting(solution, gear, e.name, ValveReference::equal_leads);
      if (pass.adjusted_deg) {
        take_lifting_arm_setting(solution, gear,
                                 setting_from_prompt(*pass.adjusted_deg, solution.lifting_arm_angle));
        sweep_lifting_arm_setting(solution, gear, e.name, ValveReference::kept);
      }
      const ValveEventFigures summary = compute_valve_events(gear, solution.motion);
      ASSERT_TRUE(summary.admission_valid);
      ASSERT_TRUE(summary.percent[head_cut_off] && summary.percent[crank_cut_off]);

      const std::vector<NotchingRow> rows = table_after_the_pass(gear, solution);
      const NotchingRow* row = pass_row(rows);
      ASSERT_NE(row, nullptr);
      ASSERT_TRUE(row->assembled());
      EXPECT_EQ(row->setting.angle_rad, solution.lifting_arm_angle);
      EXPECT_EQ(row->direction, solution.crank_direction);
      EXPECT_EQ(row->events, summary);  // every figure, to the last bit
      EXPECT_EQ(row->link_angle_min, solution.link_angle_min);
      EXPECT_EQ(row->link_angle_max, solution.link_angle_max);
      EXPECT_EQ(row->die_deflection, solution.die_deflection);
      EXPECT_EQ(row->valve_travel, valve_travel(solution.motion));
      // On a setting of the range the pass's row takes its place; between
      // two it is one more.
      const double pass_deg = pass.adjusted_deg.value_or(pass.equal_lead_deg);
      EXPECT_EQ(rows.size(), std::fmod(pass_deg, 5) == 0 ? 11u : 12u);
      // Equal leads at the equal-lead setting, as the valve reference makes them.
      if (!pass.adjusted_deg) {
        EXPECT_NEAR(*row->events.head_lead, *row->events.crank_lead, 1e-9 * e.gear.crank_radius);
      }
    }
  }
}

// The link hung by its middle, on the slot, from a very long hanger straight
// above it: at mid-gear the middle of the link keeps to the line of stroke
// but for the sag of the hanger's arc, so the die, which is where the slot
// crosses that line, stays at the middle of the link. What slip is left is
// that sag, falling as the hanger grows (about dx^2 / 2h for a sideways
// travel dx of the link's middle).
GearModel hung_at_the_die(double hanger) {
  GearModel g = sample_engines::five_inch_gauge();
  g.lifting_pin_circ = 0;
  g.lifting_pin_radial = 0;  // on the slot's centreline
  g.hanger_length = hanger;
  const double slot = g.ecc_rod_length + g.pin_to_slot;
  g.weighshaft_dx = slot + g.lifting_arm_radius;  // the arm level at mid-gear, its pin over the die
  g.weighshaft_dy = hanger;
  return g;
}

TEST_F(NotchingTable, ADieHeldOnTheLineOfStrokeDoesNotSlip) {
  auto slip_at = [](const GearModel& g, double deg) {
    const MidGear mid = find_mid_gear_angle(g);
    EXPECT_EQ(mid.fault, AssemblyFault::none);
    const NotchingRow row = compute_notching_row({g, mid.angle, 0}, {deg, deg * radians_per_degree, false});
    EXPECT_TRUE(row.assembled());
    EXPECT_TRUE(row.die_slip);
    return row.die_slip.value_or(-1);
  };
  const double slip_1e3 = slip_at(hung_at_the_die(1e3), 0);
  const double slip_1e4 = slip_at(hung_at_the_die(1e4), 0);
  // The middle of the link travels about half the valve travel either way
  // (0.53 at mid-gear): a sag of 0.26^2 / 2h.
  EXPECT_LT(slip_1e4, 0.27 * 0.27 / 2e4 * 1.5);
  EXPECT_GT(slip_1e4, 0);
  EXPECT_NEAR(slip_1e3 / slip_1e4, 10, 0.5);

  // Away from mid-gear the middle of the link leaves the line of stroke and
  // the die runs in the slot; so does it on the sample gear at mid-gear.
  EXPECT_GT(slip_at(hung_at_the_die(1e4), 15), 100 * slip_1e4);
  GearModel sample = sample_engines::five_inch_gauge();
  EXPECT_GT(slip_at(sample, 0), 0.05);
}

// The 5-inch-gauge gear with a short hanger on a weighshaft beyond the link:
// it works from 15 degrees above mid-gear to 15 below; further down the
// hanger can no longer reach partway round the revolution.
GearModel short_hanger() {
  GearModel g = sample_engines::five_inch_gauge();
  g.hanger_length = 1.0;
  g.weighshaft_dx = 8.0;
  return g;
}

TEST_F(NotchingTable, ASettingThatLocksSaysWhereAndTheOtherRowsStayRight) {
  const GearModel g = short_hanger();
  const MidGear mid = find_mid_gear_angle(g);
  ASSERT_EQ(mid.fault, AssemblyFault::none);
  // Equal leads at mid-gear.
  SweepInput at_mid;
  at_mid.gear = g;
  at_mid.mid_gear_angle = mid.angle;
  auto reference = std::make_unique<SweepResult>();
  ASSERT_TRUE(sweep(at_mid, *reference));
  const NotchingInput input{g, mid.angle, equal_lead_offset_of(reference->motion)};

  std::vector<NotchingSetting> with_locks, without;
  notching_settings({-15, 25, 5}, std::nullopt, with_locks);
  notching_settings({-15, 15, 5}, std::nullopt, without);
  NotchingWorkspace workspace(4);
  std::vector<NotchingRow> rows, sound_rows;
  compute_notching_table(input, with_locks, workspace, rows);
  compute_notching_table(input, without, workspace, sound_rows);
  ASSERT_EQ(rows.size(), 9u);
  ASSERT_EQ(sound_rows.size(), 7u);

  for (size_t k = 0; k < sound_rows.size(); ++k) {
    SCOPED_TRACE(rows[k].setting.angle_deg);
    ASSERT_TRUE(rows[k].assembled());
    EXPECT_EQ(rows[k].setting.angle_deg, sound_rows[k].setting.angle_deg);
    EXPECT_EQ(rows[k].events, sound_rows[k].events);
    EXPECT_EQ(rows[k].die_slip, sound_rows[k].die_slip);
    EXPECT_EQ(rows[k].valve_travel, sound_rows[k].valve_travel);
    EXPECT_TRUE(rows[k].events.percent[head_cut_off]);
  }
  for (size_t k = sound_rows.size(); k < rows.size(); ++k) {
    const NotchingRow& r = rows[k];
    SCOPED_TRACE(r.setting.angle_deg);
    ASSERT_FALSE(r.assembled());
    EXPECT_EQ(r.lock->fault, AssemblyFault::hanger);
    // Partway round: the crank has turned before the hanger gives out.
    EXPECT_GT(r.lock->crank_angle_deg, 0);
    EXPECT_LT(r.lock->crank_angle_deg, 360);

    // Where a sweep of that setting by itself gives out.
    SweepInput q;
    q.gear = g;
    q.mid_gear_angle = mid.angle;
    q.lifting_arm_angle = r.setting.angle_rad;
    q.direction = r.direction;
    auto alone = std::make_unique<SweepResult>();
    EXPECT_FALSE(sweep(q, *alone));
    EXPECT_EQ(alone->failure.crank_angle_deg, r.lock->crank_angle_deg);
    EXPECT_FALSE(r.die_slip);
    EXPECT_EQ(r.events, ValveEventFigures{});
  }
}

TEST_F(NotchingTable, AnyNumberOfThreadsGivesTheSameRows) {
  const GearModel g = sample_engines::express_18x26();
  const MidGear mid = find_mid_gear_angle(g);
  std::vector<NotchingSetting> settings;
  notching_settings({-30, 30, 2.5}, 3 * radians_per_degree, settings);
  const NotchingInput input{g, mid.angle, 1.5};
  NotchingWorkspace one(1);
  std::vector<NotchingRow> reference;
  compute_notching_table(input, settings, one, reference);
  for (unsigned threads : {2u, 5u, 64u}) {
    SCOPED_TRACE(threads);
    NotchingWorkspace workspace(threads);
    std::vector<NotchingRow> rows(3);          // whatever it held before
    for (int round = 0; round < 2; ++round) {  // the workspace used again
      compute_notching_table(input, settings, workspace, rows);
      ASSERT_EQ(rows.size(), reference.size());
      for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].setting.angle_rad, reference[k].setting.angle_rad);
        EXPECT_EQ(rows[k].events, reference[k].events);
        EXPECT_EQ(rows[k].die_slip, reference[k].die_slip);
        EXPECT_EQ(rows[k].link_angle_min, reference[k].link_angle_min);
        EXPECT_EQ(rows[k].die_deflection, reference[k].die_deflection);
      }
    }
  }
}

}  // namespace
