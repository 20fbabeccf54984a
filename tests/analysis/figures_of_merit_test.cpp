// The figures of merit over rows made for each case: which settings count
// as working, the larger cut-off difference of each gear, the leads' range
// and the largest die slip over the working settings only.
#include "analysis/figures_of_merit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

NotchingRow row(double deg, std::optional<double> head_cut, std::optional<double> crank_cut, double head_lead,
                double crank_lead, double slip) {
  NotchingRow r;
  r.setting = {deg, deg * radians_per_degree, false};
  r.direction = deg < 0 ? -1 : 1;
  r.events.admission_valid = true;
  r.events.percent[head_cut_off] = head_cut;
  r.events.percent[crank_cut_off] = crank_cut;
  r.events.head_lead = head_lead;
  r.events.crank_lead = crank_lead;
  r.die_slip = slip;
  return r;
}

NotchingRow locked(double deg) {
  NotchingRow r = row(deg, 40, 40, 9, 9, 9);  // figures a locked row must never lend
  r.lock = NotchingLock{AssemblyFault::hanger, 134};
  return r;
}

TEST(FiguresOfMerit, OnlyTheWorkingSettingsOfEachGearCount) {
  const std::vector<NotchingRow> rows = {
      row(-25, 80, 78, 0.020, 0.021, 0.30),  // full back gear: beyond 75 %, left out
      row(-20, 70, 74, 0.030, 0.028, 0.20),  // back, difference 4
      row(-10, 40, 37, 0.050, 0.047, 0.10),  // back, difference 3
      locked(-5),
      row(0, 10, 12, 0.080, 0.079, 0.01),            // mid-gear: below 15 %, left out
      row(5, 14, 16, 0.070, 0.068, 0.02),            // mean exactly 15: counts, difference 2
      row(10, 30, 36.5, 0.060, 0.055, 0.05),         // forward, difference 6.5
      row(15, 76, 74, 0.040, 0.036, 0.15),           // mean exactly 75: counts, difference 2
      row(20, 77, 80, 0.010, 0.009, 0.40),           // beyond 75 %: left out
      row(25, std::nullopt, 50, 0.001, 0.002, 0.5),  // a cut-off not found: left out
  };
  const FiguresOfMerit f = figures_of_merit(rows);
  EXPECT_EQ(f.working_settings, 5);
  ASSERT_TRUE(f.forward_cut_off_difference && f.back_cut_off_difference);
  EXPECT_DOUBLE_EQ(f.forward_cut_off_difference->value, 6.5);
  EXPECT_EQ(f.forward_cut_off_difference->angle_deg, 10);
  EXPECT_DOUBLE_EQ(f.back_cut_off_difference->value, 4);
  EXPECT_EQ(f.back_cut_off_difference->angle_deg, -20);
  ASSERT_TRUE(f.lead_min && f.lead_max);
  EXPECT_DOUBLE_EQ(f.lead_min->value, 0.028);
  EXPECT_EQ(f.lead_min->angle_deg, -20);
  EXPECT_DOUBLE_EQ(f.lead_max->value, 0.070);
  EXPECT_EQ(f.lead_max->angle_deg, 5);
  ASSERT_TRUE(f.largest_die_slip);
  EXPECT_DOUBLE_EQ(f.largest_die_slip->value, 0.20);
  EXPECT_EQ(f.largest_die_slip->angle_deg, -20);
}

TEST(FiguresOfMerit, NoWorkingSettingGivesNoFigures) {
  const std::vector<NotchingRow> rows = {row(-25, 90, 88, 0.02, 0.02, 0.3), locked(0),
                                         row(5, 5, 6, 0.07, 0.07, 0.02)};
  const FiguresOfMerit f = figures_of_merit(rows);
  EXPECT_EQ(f.working_settings, 0);
  EXPECT_FALSE(f.forward_cut_off_difference);
  EXPECT_FALSE(f.back_cut_off_difference);
  EXPECT_FALSE(f.lead_min);
  EXPECT_FALSE(f.lead_max);
  EXPECT_FALSE(f.largest_die_slip);

  // Working settings in forward gear alone leave back gear without a figure.
  const FiguresOfMerit forward = figures_of_merit(std::vector<NotchingRow>{row(10, 30, 33, 0.05, 0.05, 0.1)});
  EXPECT_TRUE(forward.forward_cut_off_difference);
  EXPECT_FALSE(forward.back_cut_off_difference);
}

}  // namespace
