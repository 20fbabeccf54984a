// Settings by cut-off: on the sample engines every found setting gives its
// target and is the notching table's own row, where an independent table
// of whole degrees puts it; a range that stops short says so; and on made
// cut-off curves the search refuses what it must (a curve that passes a
// target twice, one that jumps over it, a gear that locks first), and finds
// a falling curve as readily as a rising one.
#include "analysis/cut_off_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/gear_trial.h"
#include "examples/sample_engines.h"
#include "model/core/angles.h"

namespace {

struct Engine {
  const char* name;
  GearModel gear;
};

const Engine engines[] = {
    {"5-inch gauge", sample_engines::five_inch_gauge()},
    {"18 by 26 express", sample_engines::express_18x26()},
    {"3 1/2-inch gauge, slide valves", sample_engines::slide_valve_3half()},
};

NotchingInput input_of(const GearModel& gear, double equal_lead_deg = 0) {
  auto work = std::make_unique<SweepResult>();
  GearTrial trial;
  try_gear(gear, equal_lead_deg, *work, trial);
  EXPECT_TRUE(trial.ok());
  return trial.input;
}

bool same_row(const NotchingRow& x, const NotchingRow& y) {
  return x.setting.angle_deg == y.setting.angle_deg && x.setting.angle_rad == y.setting.angle_rad &&
         x.direction == y.direction && x.lock.has_value() == y.lock.has_value() && x.events == y.events &&
         x.die_slip == y.die_slip && x.link_angle_min == y.link_angle_min && x.link_angle_max == y.link_angle_max &&
         x.valve_travel == y.valve_travel && x.die_deflection == y.die_deflection;
}

// The notching table's rows at whole degrees of one gear's side, from
// mid-gear outward (back gear from just below mid-gear, then -1, -2, ...).
std::vector<NotchingRow> whole_degrees(const NotchingInput& input, int direction, int reach) {
  std::vector<NotchingSetting> settings;
  for (int k = 0; k <= reach; ++k) {
    const double deg = direction > 0 ? k : k == 0 ? -back_gear_edge_deg : -k;
    settings.push_back({deg, radians_from_degrees(deg), false});
  }
  NotchingWorkspace workspace(2);
  std::vector<NotchingRow> rows;
  compute_notching_table(input, settings, workspace, rows);
  return rows;
}

TEST(CutOffSettings, EachFoundSettingGivesItsTargetWhereAWholeDegreeTableSaysItLies) {
  for (const Engine& e : engines) {
    SCOPED_TRACE(e.name);
    const NotchingInput input = input_of(e.gear);
    NotchingWorkspace workspace;
    CutOffSettings s;
    compute_cut_off_settings(input, NotchingRange{-25, 25, 5}, workspace, s);
    ASSERT_EQ(s.forward.size(), cut_off_targets_pct.size());
    ASSERT_EQ(s.back.size(), cut_off_targets_pct.size());

    for (int direction : {1, -1}) {
      SCOPED_TRACE(direction > 0 ? "forward" : "back");
      const std::vector<CutOffRow>& side = direction > 0 ? s.forward : s.back;
      const std::vector<NotchingRow> table = whole_degrees(input, direction, 25);
      std::optional<double> last_setting;
      for (const CutOffRow& r : side) {
        SCOPED_TRACE(r.target_pct);
        EXPECT_EQ(r.direction, direction);
        if (!r.found()) {
          // Only a target the gear's own cut-off at mid-gear is already
          // past: every whole degree of the side has more.
          EXPECT_EQ(r.miss, CutOffMiss::already_past) << r.why;
          for (const NotchingRow& row : table) EXPECT_GT(*mean_cut_off(row), r.target_pct);
          continue;
        }
        ASSERT_LT(*mean_cut_off(table.front()), r.target_pct);
        const NotchingRow& row = *r.row;
        EXPECT_LE(std::fabs(*mean_cut_off(row) - r.target_pct), cut_off_tolerance_pct);
        // The notching table's own row at that setting, in its gear.
        EXPECT_TRUE(same_row(row, compute_notching_row(input, row.setting)));
        EXPECT_EQ(row.direction, direction);
        EXPECT_EQ(row.setting.angle_rad, radians_from_degrees(row.setting.angle_deg));
        // Between the two whole degrees whose cut-offs straddle the target.
        size_t k = 0;
        while (k + 1 < table.size() && *mean_cut_off(table[k + 1]) < r.target_pct) ++k;
        ASSERT_LT(k + 1, table.size());
        const double near = table[k].setting.angle_deg;
        const double far = table[k + 1].setting.angle_deg;
        EXPECT_GE(std::fabs(row.setting.angle_deg), std::fabs(near));
        EXPECT_LE(std::fabs(row.setting.angle_deg), std::fabs(far));
        // Farther from mid-gear for a later cut-off.
        if (last_setting) {
          EXPECT_GT(std::fabs(row.setting.angle_deg), std::fabs(*last_setting));
        }
        last_setting = row.setting.angle_deg;
      }
    }
    // The sample engines run from below 15 % to beyond 75 % each way, but for
    // the slide-valve engine's back gear, past 15 % from mid-gear on.
    size_t found = 0;
    for (const auto* side : {&s.forward, &s.back})
      for (const CutOffRow& r : *side) found += r.found();
    EXPECT_GE(found, 2 * cut_off_targets_pct.size() - 1);
  }
}

TEST(CutOffSettings, ThreadsChangeNothing) {
  const NotchingInput input = input_of(sample_engines::express_18x26(), 10);
  CutOffSettings one, many;
  NotchingWorkspace single(1), all(0);
  compute_cut_off_settings(input, NotchingRange{-20, 25, 5}, single, one);
  compute_cut_off_settings(input, NotchingRange{-20, 25, 5}, all, many);
  for (const auto& [a, b] : {std::pair{&one.forward, &many.forward}, std::pair{&one.back, &many.back}}) {
    ASSERT_EQ(a->size(), b->size());
    for (size_t k = 0; k < a->size(); ++k) {
      ASSERT_EQ((*a)[k].found(), (*b)[k].found());
      if ((*a)[k].found()) {
        EXPECT_TRUE(same_row(*(*a)[k].row, *(*b)[k].row));
      }
      EXPECT_EQ((*a)[k].why, (*b)[k].why);
    }
  }
}

// Ranges that do not reach every target, on the 5-inch-gauge engine: its
// mean cut-off is 67 to 68 % at 15 degrees either way, 30 % at 5 degrees.
TEST(CutOffSettings, ATargetTheRangeCannotReachSaysSo) {
  const NotchingInput input = input_of(sample_engines::five_inch_gauge());
  struct Case {
    NotchingRange range;
    int direction;
    double target;
    CutOffMiss miss;  // none: found
    const char* says;
  };
  const Case cases[] = {
      {{-15, 15, 5}, 1, 65, CutOffMiss::none, ""},
      {{-15, 15, 5}, 1, 70, CutOffMiss::short_of_it, "at the range's end, 15.00 deg"},
      {{-15, 15, 5}, -1, 75, CutOffMiss::short_of_it, "at the range's end, -15.00 deg"},
      {{5, 25, 5}, 1, 30, CutOffMiss::already_past, "at the least (at 5.00 deg)"},
      {{5, 25, 5}, 1, 35, CutOffMiss::none, ""},
      {{5, 25, 5}, -1, 50, CutOffMiss::no_settings, "holds no back gear setting"},
      {{-25, -5, 5}, 1, 50, CutOffMiss::no_settings, "holds no forward gear setting"},
      {{-25, -5, 5}, -1, 25, CutOffMiss::already_past, ""},
  };
  NotchingWorkspace workspace;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.range.from_deg) + " to " + std::to_string(c.range.to_deg) + ", " +
                 std::to_string(c.target));
    CutOffSettings s;
    compute_cut_off_settings(input, c.range, workspace, s);
    const std::vector<CutOffRow>& side = c.direction > 0 ? s.forward : s.back;
    const size_t k = static_cast<size_t>((c.target - 15) / 5);
    const CutOffRow& r = side.at(k);
    ASSERT_EQ(r.target_pct, c.target);
    EXPECT_EQ(r.miss, c.miss) << r.why;
    EXPECT_EQ(r.found(), c.miss == CutOffMiss::none);
    if (r.found()) {
      EXPECT_GE(r.row->setting.angle_deg, std::max(c.range.from_deg, 0.0));
      EXPECT_LE(r.row->setting.angle_deg, c.range.to_deg);
    } else {
      EXPECT_TRUE(r.why.starts_with("not ")) << r.why;
      EXPECT_NE(r.why.find(c.says), std::string::npos) << r.why;
    }
  }
}

// --- made cut-off curves -------------------------------------------------------

// Rows from a curve of the mean cut-off against the setting (empty: the
// gear locks there), the head end 2 points above the crank end.
NotchingRowBatch curve_rows(std::function<std::optional<double>(double)> mean_at) {
  return [mean_at](std::span<const NotchingSetting> settings, std::vector<NotchingRow>& rows) {
    rows.assign(settings.size(), NotchingRow{});
    for (size_t k = 0; k < settings.size(); ++k) {
      NotchingRow& row = rows[k];
      row.setting = settings[k];
      row.direction = crank_direction_for_setting(settings[k].angle_rad);
      const std::optional<double> mean = mean_at(settings[k].angle_deg);
      if (!mean) {
        row.lock = NotchingLock{AssemblyFault::hanger, 120};
        continue;
      }
      row.events.percent[head_cut_off] = *mean + 1;
      row.events.percent[crank_cut_off] = *mean - 1;
    }
  };
}

const CutOffRow& forward_target(const CutOffSettings& s, double target) {
  return s.forward.at(static_cast<size_t>((target - 15) / 5));
}

TEST(CutOffSearch, ACurveThatRisesOrFallsIsFoundToItsRoot) {
  struct Case {
    const char* what;
    std::function<std::optional<double>(double)> mean;
    std::function<double(double)> root;  // the setting of a target
  };
  const Case cases[] = {
      {"a straight rise", [](double s) { return 10 + 3 * s; }, [](double t) { return (t - 10) / 3; }},
      {"a straight fall", [](double s) { return 85 - 3 * s; }, [](double t) { return (85 - t) / 3; }},
      {"a curve", [](double s) { return 10 + 0.13 * s * s; }, [](double t) { return std::sqrt((t - 10) / 0.13); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CutOffSettings s;
    find_cut_off_settings(curve_rows(c.mean), NotchingRange{-25, 25, 5}, s);
    for (const CutOffRow& r : s.forward) {
      SCOPED_TRACE(r.target_pct);
      ASSERT_TRUE(r.found()) << r.why;
      EXPECT_NEAR(r.row->setting.angle_deg, c.root(r.target_pct), 1e-6);
    }
  }
}

TEST(CutOffSearch, WhatCannotBeFoundIsRefusedWithItsReason) {
  struct Case {
    const char* what;
    std::function<std::optional<double>(double)> mean;
    double target;
    CutOffMiss miss;
    const char* says;
  };
  // A rise to 70 % at 12 degrees, then back down to 52 %.
  auto hump = [](double s) { return s <= 12 ? 10 + 5 * s : 70 - 1.38 * (s - 12); };
  // A jump from 20 to 35 % at 10 degrees.
  auto step = [](double s) { return 2 * s + (s >= 10 ? 15 : 0); };
  // Rising, but locking from 12.1 degrees out.
  auto locks = [](double s) -> std::optional<double> {
    if (s > 12.1) return std::nullopt;
    return 10 + 4 * s;
  };
  const Case cases[] = {
      {"a hump, below it", hump, 50, CutOffMiss::none, ""},
      {"a hump, passed twice", hump, 55, CutOffMiss::not_steady, "more than once (near 8.75 deg and 22.75 deg)"},
      {"a hump, passed twice near its top", hump, 65, CutOffMiss::not_steady, "does not rise steadily"},
      {"a hump, above its top", hump, 75, CutOffMiss::short_of_it, "70.00 % at the most (at 12.00 deg, the range ending at 25.00 deg)"},
      {"a jump over it", step, 25, CutOffMiss::jumps, "jumps across 25.00 % near 10.00 deg (from 20.00 % to 35.00 %)"},
      {"a jump over another", step, 30, CutOffMiss::jumps, "jumps across 30.00 %"},
      {"at the top of the jump", step, 35, CutOffMiss::none, ""},
      {"before the lock", locks, 55, CutOffMiss::none, ""},
      {"beyond the lock", locks, 60, CutOffMiss::locks_first,
       "58.00 % at the most (at 12.00 deg) before the gear locks at 12.25 deg (at crank angle 120 deg: the hanger "
       "cannot reach the lifting arm)"},
      {"locked throughout", [](double) -> std::optional<double> { return std::nullopt; }, 40,
       CutOffMiss::locks_at_start, "the gear locks at mid-gear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CutOffSettings s;
    find_cut_off_settings(curve_rows(c.mean), NotchingRange{0, 25, 5}, s);
    const CutOffRow& r = forward_target(s, c.target);
    EXPECT_EQ(r.miss, c.miss) << r.why;
    if (c.miss == CutOffMiss::none) {
      ASSERT_TRUE(r.found()) << r.why;
      EXPECT_LE(std::fabs(*mean_cut_off(*r.row) - c.target), cut_off_tolerance_pct);
    } else {
      EXPECT_FALSE(r.found());
      EXPECT_NE(r.why.find(c.says), std::string::npos) << r.why;
    }
  }
}

// The curve of the head-end less the crank-end cut-off against their mean
// follows the scan, and a setting without the figures breaks it.
TEST(CutOffDifference, TheCurveIsTheScanHeadLessCrankAndBreaksWhereAFigureIsMissing) {
  const NotchingRowBatch rows = [](std::span<const NotchingSetting> settings, std::vector<NotchingRow>& out) {
    curve_rows([](double s) { return 20 + 2 * std::fabs(s); })(settings, out);
    for (NotchingRow& row : out)
      if (row.setting.angle_deg > 4.9 && row.setting.angle_deg < 5.6) row.events.percent[crank_cut_off].reset();
  };
  CutOffSettings s;
  find_cut_off_settings(rows, NotchingRange{-2, 10, 1}, s);
  const CutOffDifferenceCurve curve = cut_off_difference_curve(s);
  ASSERT_EQ(s.forward_scan.size(), 41u);  // 0 to 10 every quarter degree
  ASSERT_EQ(curve.forward.size(), 41u - 3);
  size_t breaks = 0;
  for (size_t k = 0; k < curve.forward.size(); ++k) {
    const CutOffDifferencePoint& p = curve.forward[k];
    EXPECT_DOUBLE_EQ(p.mean_pct, 20 + 2 * p.setting_deg);
    EXPECT_DOUBLE_EQ(p.difference_pct, 2);  // head 1 above the mean, crank 1 below
    if (k > 0) {
      EXPECT_GT(p.setting_deg, curve.forward[k - 1].setting_deg);
    }
    breaks += !p.joined;
  }
  EXPECT_EQ(breaks, 2u);  // the first point, and the first after 5.5 degrees
  EXPECT_FALSE(curve.forward.front().joined);
  ASSERT_EQ(curve.back.size(), s.back_scan.size());
  EXPECT_LT(curve.back.back().setting_deg, curve.back.front().setting_deg);  // outward from mid-gear
  EXPECT_DOUBLE_EQ(curve.back.back().setting_deg, -2);
}

// The scan kept for the curve is the scan, every quarter degree from
// mid-gear outward, however many probes the search makes after it.
TEST(CutOffDifference, TheScanKeptIsTheScanEvenAfterTheSearchProbes) {
  // A cut-off that meets no target on a scan setting: every target is
  // searched for between two of them.
  const auto curved = [](double s) { return 12.3 + 3.1 * std::fabs(s) + 0.07 * s * s; };
  CutOffSettings s;
  find_cut_off_settings(curve_rows(curved), NotchingRange{-10, 10, 1}, s);
  size_t found = 0;
  for (const std::vector<CutOffRow>* side : {&s.forward, &s.back})
    for (const CutOffRow& r : *side) found += r.found();
  ASSERT_GT(found, 10u);
  for (const auto& [scan, sign] : {std::pair{&s.forward_scan, 1.0}, std::pair{&s.back_scan, -1.0}}) {
    ASSERT_EQ(scan->size(), 41u);  // 0 to 10, or just below 0 to -10, every quarter degree
    for (size_t k = 0; k < scan->size(); ++k) {
      const double setting = (*scan)[k].setting.angle_deg;
      EXPECT_NEAR(setting, sign * 0.25 * static_cast<double>(k), 2 * back_gear_edge_deg) << k;
      EXPECT_NEAR(*mean_cut_off((*scan)[k]), curved(setting), 1e-12) << k;
    }
  }
  const CutOffDifferenceCurve curve = cut_off_difference_curve(s);
  for (size_t k = 1; k < curve.forward.size(); ++k) EXPECT_GT(curve.forward[k].setting_deg, curve.forward[k - 1].setting_deg);
  for (size_t k = 1; k < curve.back.size(); ++k) EXPECT_LT(curve.back[k].setting_deg, curve.back[k - 1].setting_deg);
}

// The figures of merit of the found rows count every one, the 15 % row
// included though its mean may lie a hair under 15.
TEST(CutOffSettings, EveryFoundRowCountsInItsFiguresOfMerit) {
  const auto hair_under = [](double s) { return 15 - 1e-7 + 3 * s; };
  CutOffSettings s;
  find_cut_off_settings(curve_rows(hair_under), NotchingRange{0, 8, 1}, s);  // 15 to 35 %
  ASSERT_TRUE(s.forward[0].found());
  EXPECT_LT(*mean_cut_off(*s.forward[0].row), 15);
  const std::vector<NotchingRow> found = found_rows(s);
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(cut_off_figures_of_merit(s).working_settings, 5);
  EXPECT_EQ(figures_of_merit(found).working_settings, 4);
}

}  // namespace
