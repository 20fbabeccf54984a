// The sweep follows the gear along two ways, the lifting arm from mid-gear
// to its setting on crank position 0 and then the crank round, and ends
// with the lock wherever the gear cannot go on, also where the gear cannot
// be put together only between two places the sweep solves. Its answers
// are held against the tests' own account of where the gear assembles
// (assembly_scan.h), which follows the gear in steps of 0.01 degree and
// shares nothing with the sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assembly_scan.h"
#include "model/core/angles.h"
#include "model/core/model_core.h"
#include "model/core/gear_family.h"

namespace {

using assembly_scan::WayScan;

constexpr double fine_deg = 0.01;       // the scan's step
constexpr int fine_per_position = 200;  // fine steps between table positions
// A stretch without an assembly seen at one point of the scan alone may be
// narrower than the sweep's own resolution (0.005 degree) or as wide as two
// steps: followed again this finely to tell.
constexpr double finer_deg = 0.0005;
constexpr double narrowest_lock_deg = 0.01;

bool is_lock(AssemblyFault f) {
  return f == AssemblyFault::hanger || f == AssemblyFault::top_rod ||
         f == AssemblyFault::bottom_rod;
}

struct Gap {
  int from, to;  // the first and last point without an assembly
};

std::vector<Gap> gaps_of(const WayScan& w) {
  std::vector<Gap> out;
  const int n = static_cast<int>(w.closes.size());
  for (int k = 0; k < n; ++k) {
    if (w.closes[k]) continue;
    int e = k;
    while (e + 1 < n && !w.closes[e + 1]) ++e;
    out.push_back({k, e});
    k = e;
  }
  return out;
}

int longest_gap(const WayScan& w) {
  int longest = 0;
  for (const Gap& g : gaps_of(w)) longest = std::max(longest, g.to - g.from + 1);
  return longest;
}

// One setting of one gear, as the sweep and the scan both see it.
struct Case {
  GearModel gear;  // rocker normalised, as the sweep reads it
  double mid = 0;
  double sign = 1;
  double setting = 0;  // radians from mid-gear
  int16_t direction = 1;
  std::string name;

  double arm() const { return mid + setting; }
};

Case case_of(const gear_family::FamilyGear& fg, double setting_deg, int16_t direction) {
  Case c;
  c.gear = fg.gear;
  if (c.gear.rocker_type == 0) {
    c.gear.rocker_type = 1;
    c.gear.rocker_ratio = 1.0;
  }
  c.mid = find_mid_gear_angle(c.gear).angle;
  c.sign = assembly_scan::branch_sign(c.gear, c.mid);
  c.setting = setting_deg * pi / 180;
  c.direction = direction;
  std::ostringstream name;
  name.precision(10);
  name << fg.name << " at " << setting_deg << " deg, direction " << direction;
  c.name = name.str();
  return c;
}

std::unique_ptr<SweepResult> swept(const Case& c, int16_t positions = crank_positions) {
  SweepInput in;
  in.gear = c.gear;
  in.mid_gear_angle = c.mid;
  in.lifting_arm_angle = c.setting;
  in.direction = c.direction;
  in.positions = positions;
  auto r = std::make_unique<SweepResult>();
  sweep(in, *r);
  return r;
}

// --- The crank's way --------------------------------------------------------

struct TurnTally {
  int settings = 0, round = 0, locked = 0, between_positions = 0;
};

// Whether the gear, its arm brought to the setting, goes round: the coarse
// look a search for the lock limit needs (a lock narrower than 0.1 degree
// lies within a hair of the limit anyway).
bool goes_round(const Case& c) {
  const WayScan arm = assembly_scan::scan_arm(c.gear, c.sign, c.mid, c.setting, fine_deg);
  if (!arm.all_close()) return false;
  const WayScan turn = assembly_scan::scan_crank(c.gear, c.sign, c.arm(), c.direction, arm.y.back(),
                                                 0, 360, 0.1, 1 << 30, true);
  return turn.all_close();
}

// What is wrong with the sweep's answer r for c, or "" if nothing: a gear
// that goes round at every point of the scan must be solved at every
// position, each the scan's root; one that cannot be put together over a
// stretch of 0.01 degree or more must end with the lock at the table
// position at or after the stretch's start, the positions before solved
// as the scan has them.
std::string misjudged_turn(const Case& c, const SweepResult& r, TurnTally& tally) {
  ++tally.settings;
  const GearModel& g = c.gear;
  const double close = 1e-8 * g.pin_spacing;
  const WayScan arm = assembly_scan::scan_arm(g, c.sign, c.mid, c.setting, fine_deg);
  if (!arm.decided) return "the arm's way is not one hump";
  if (!arm.all_close()) {
    // Locked on the arm's way: the sweep must say so at crank 0 (a stretch
    // seen at one point only may be too narrow for it to see).
    if (r.solved_positions == 0 && is_lock(r.failure.fault)) {
      ++tally.locked;
      return "";
    }
    return longest_gap(arm) >= 2 ? "solved, though the arm cannot reach its setting" : "";
  }
  if (r.solved_positions == 0) return "locked at crank 0, though the arm reaches its setting";
  const double y0 = arm.y.back();
  if (!(std::fabs(r.motion.joint_y[0][top_pin] - y0) <= close))
    return "position 0 is not the gear's";

  const WayScan turn = assembly_scan::scan_crank(g, c.sign, c.arm(), c.direction, y0, 0, 360,
                                                 fine_deg, fine_per_position);
  if (!turn.decided) return "the turn is not one hump";
  // The first stretch at least narrowest_lock_deg wide, and those before.
  const std::vector<Gap> gaps = gaps_of(turn);
  int first_wide = -1, first_wide_end = -1;
  std::vector<int> narrow;
  for (const Gap& gap : gaps) {
    bool wide = gap.to > gap.from || gap.from == 0;
    if (!wide) {
      const WayScan again = assembly_scan::scan_crank(
          g, c.sign, c.arm(), c.direction, turn.y[gap.from - 1], (gap.from - 1) * fine_deg,
          (gap.from + 1) * fine_deg, finer_deg, 1 << 30);
      wide = longest_gap(again) * finer_deg >= narrowest_lock_deg;
    }
    if (wide) {
      first_wide = gap.from;
      first_wide_end = gap.to;
      break;
    }
    narrow.push_back(gap.from);
  }
  // Every position the sweep solved up to the first stretch is the scan's.
  const int solved = r.solved_positions;
  const int first_gap = gaps.empty() ? 1 << 30 : gaps.front().from;
  for (int i = 0; i < std::min(solved, crank_positions); ++i) {
    if (i * fine_per_position >= first_gap) break;
    if (!(std::fabs(turn.y[i * fine_per_position] - r.motion.joint_y[i][top_pin]) <= close))
      return "position " + std::to_string(i) + " is not the gear's";
  }

  if (r.ok()) {
    if (first_wide >= 0)
      return "solved, though the gear cannot be put together from crank angle " +
             std::to_string(first_wide * fine_deg) + " deg";
    if (gaps.empty() && !(std::fabs(turn.y.back() - y0) <= close))
      return "the scan does not come back to position 0";
    ++tally.round;
    return "";
  }
  if (!is_lock(r.failure.fault))
    return std::string("fails: ") + assembly_fault_text(r.failure.fault);
  if (r.failure.crank_angle_deg != 2 * solved) return "the lock names another position";
  ++tally.locked;
  // The stretch that ends the turn starts after the last position solved
  // and no later than the one named (to the scan's step).
  const double before = 2.0 * (solved - 1), named = 2.0 * solved;
  auto starts_there = [&](int k) {
    return k * fine_deg > before && k * fine_deg < named + fine_deg;
  };
  if (first_wide >= 0 && !(first_wide * fine_deg > before))
    return "locked at " + std::to_string(r.failure.crank_angle_deg) +
           " deg, though the gear cannot be put together already from " +
           std::to_string(first_wide * fine_deg) + " deg";
  bool found = first_wide >= 0 && starts_there(first_wide);
  for (int k : narrow) found = found || starts_there(k);
  // Or a stretch narrower than the scan's step, which only a finer one sees.
  if (!found)
    found = !assembly_scan::scan_crank(g, c.sign, c.arm(), c.direction,
                                       turn.y[(solved - 1) * fine_per_position], before, named,
                                       finer_deg, 1 << 30)
                 .all_close();
  if (!found)
    return "locked at " + std::to_string(r.failure.crank_angle_deg) +
           " deg, though the gear goes on there";
  // Counted where no table position falls in the stretch.
  if (first_wide >= 0 && starts_there(first_wide) && first_wide % fine_per_position != 0 &&
      first_wide / fine_per_position == first_wide_end / fine_per_position)
    ++tally.between_positions;
  return "";
}

// The setting (degrees, the side's sign) beyond which the gear stops going
// round, within 45 degrees of mid-gear on that side; NaN if it goes round
// there too.
double lock_limit(const gear_family::FamilyGear& fg, int side) {
  const int16_t direction = crank_direction_for_setting(side);
  if (goes_round(case_of(fg, side * 45.0, direction))) return std::nan("");
  double lo = 0, hi = 45;
  while (hi - lo > 1e-7) {
    const double m = 0.5 * (lo + hi);
    (goes_round(case_of(fg, side * m, direction)) ? lo : hi) = m;
  }
  return side * hi;
}

// For gears of the realistic family that lock within 45 degrees of
// mid-gear, settings stepped towards the lock limit: 0.05 and 0.01 degree
// short of it, then from 0.05 degree beyond it in 0.01 degree, and within
// the last 0.01 degree in halving steps, where the crank angles at which
// the gear cannot be put together shrink to a window narrower than the
// table's step of 2 degrees and then to nothing.
TEST(SweepNearTheLockLimit, EverySettingTowardsTheLimitGoesRoundOrLocksWhereTheGearDoes) {
  const auto family = gear_family::gears(60);
  TurnTally tally;
  int limits = 0;
  for (const auto& fg : family) {
    for (int side : {-1, 1}) {
      const double limit = lock_limit(fg, side);
      if (std::isnan(limit)) continue;
      ++limits;
      std::vector<double> beyond = {-0.05, -0.01, 0.05, 0.04, 0.03, 0.02};
      for (double d = 0.01; d > 1e-6; d /= 2) beyond.push_back(d);
      for (double b : beyond) {
        const Case c = case_of(fg, limit + side * b, crank_direction_for_setting(side));
        const auto r = swept(c);
        EXPECT_EQ(misjudged_turn(c, *r, tally), "") << c.name;
      }
    }
  }
  std::ostringstream summary;
  summary << limits << " lock limits, " << tally.settings << " settings: " << tally.round
          << " go round, " << tally.locked << " lock, " << tally.between_positions
          << " of them between two table positions";
  RecordProperty("settings", summary.str());
  EXPECT_GE(limits, 6) << summary.str();
  EXPECT_GT(tally.round, 0) << summary.str();
  EXPECT_GT(tally.between_positions, 0) << summary.str();
}

// The table ends at 358 degrees, but the turn goes on to 360, position 0
// again: a gear of the family that, raised just beyond its lock limit and
// turned the other way, cannot be put together between 358 and 360 degrees
// is locked at crank angle 360, its 180 positions solved.
TEST(SweepNearTheLockLimit, ALockBetweenTheLastPositionAndTheTurnsEndIsCrankAngle360) {
  const auto family = gear_family::gears(99);
  const gear_family::FamilyGear& fg = family[98];
  const int16_t against = 1;  // raised, turned forwards
  double lo = 0, hi = 45;
  while (hi - lo > 1e-7) {
    const double m = 0.5 * (lo + hi);
    (goes_round(case_of(fg, -m, against)) ? lo : hi) = m;
  }
  const Case c = case_of(fg, -(hi + 1e-5), against);
  const WayScan arm = assembly_scan::scan_arm(c.gear, c.sign, c.mid, c.setting, fine_deg);
  ASSERT_TRUE(arm.all_close()) << c.name;
  const WayScan turn = assembly_scan::scan_crank(c.gear, c.sign, c.arm(), c.direction, arm.y.back(),
                                                 0, 360, fine_deg, fine_per_position);
  const std::vector<Gap> gaps = gaps_of(turn);
  ASSERT_FALSE(gaps.empty()) << c.name;
  ASSERT_GT(gaps.front().from * fine_deg, 358) << c.name << ": the window is not the one meant";
  ASSERT_LT(gaps.front().to * fine_deg, 360) << c.name;

  const auto r = swept(c);
  EXPECT_EQ(r->failure.fault, AssemblyFault::hanger) << c.name;
  EXPECT_EQ(r->failure.crank_angle_deg, 360) << c.name;
  EXPECT_EQ(r->solved_positions, crank_positions) << c.name;
  TurnTally tally;
  EXPECT_EQ(misjudged_turn(c, *r, tally), "") << c.name;
}

// --- The arm's way ----------------------------------------------------------

struct ArmTally {
  int reached = 0, locked = 0, undecided = 0;
};

// Settings 0 to 90 degrees on one side every 2 degrees, position 0 alone:
// reached where the scan brings the arm there without a stretch in which
// the gear cannot be put together, and then the scan's root; locked at
// crank 0 where the scan meets such a stretch of two points or more on the
// way. A stretch of one point may be too narrow for either to see: not
// judged.
void check_arm_way(const gear_family::FamilyGear& fg, int side, ArmTally& tally) {
  const Case whole = case_of(fg, side * 90.0, crank_direction_for_setting(side));
  const GearModel& g = whole.gear;
  const WayScan way =
      assembly_scan::scan_arm(g, whole.sign, whole.mid, whole.setting, fine_deg, fine_per_position);
  ASSERT_TRUE(way.decided) << whole.name;
  const std::vector<Gap> gaps = gaps_of(way);
  for (int s = side < 0 ? 2 : 0; s <= 90; s += 2) {
    const Case c = case_of(fg, side * s, crank_direction_for_setting(side));
    const int k = s * 100;
    const auto r = swept(c, 1);
    bool gap_before = false, wide_before = false;
    for (const Gap& gap : gaps) {
      if (gap.from > k) break;
      gap_before = true;
      wide_before = wide_before || std::min(gap.to, k) > gap.from;
    }
    if (!gap_before) {
      ++tally.reached;
      if (r->solved_positions == 0) {
        // Unless the sweep found a stretch narrower than the scan's step.
        const WayScan finer = assembly_scan::scan_arm(g, c.sign, c.mid, c.setting, finer_deg);
        EXPECT_FALSE(finer.all_close())
            << c.name << ": locked at crank 0 (" << assembly_fault_text(r->failure.fault)
            << "), though the arm reaches its setting";
        continue;
      }
      EXPECT_NEAR(r->motion.joint_y[0][top_pin], way.y[k], 1e-8 * g.pin_spacing)
          << c.name << ": position 0 is not the gear's";
    } else if (wide_before) {
      ++tally.locked;
      EXPECT_EQ(r->solved_positions, 0) << c.name << ": the arm cannot reach its setting";
      EXPECT_TRUE(is_lock(r->failure.fault))
          << c.name << ": " << assembly_fault_text(r->failure.fault);
      EXPECT_EQ(r->failure.crank_angle_deg, 0) << c.name;
    } else {
      ++tally.undecided;
    }
  }
}

GearModel gear_of(double conrod, double crank, double rod, double ecc_throw, double advance,
                  double pin_to_slot, double weighshaft_dx, double weighshaft_dy, double arm,
                  double hanger, double spacing, double circ, double radial, int16_t admission,
                  int16_t rocker, double ratio) {
  GearModel g;
  g.conrod_length = conrod;
  g.crank_radius = crank;
  g.ecc_rod_length = rod;
  g.ecc_throw = ecc_throw;
  g.advance_deg = advance;
  g.pin_to_slot = pin_to_slot;
  g.weighshaft_dx = weighshaft_dx;
  g.weighshaft_dy = weighshaft_dy;
  g.lifting_arm_radius = arm;
  g.hanger_length = hanger;
  g.pin_spacing = spacing;
  g.lifting_pin_circ = circ;
  g.lifting_pin_radial = radial;
  g.admission = admission;
  g.rocker_type = rocker;
  g.rocker_ratio = ratio;
  return g;
}

// An inch model with the weighshaft beyond the link, lowered from 42
// degrees on: a step of the arm much longer than 2 degrees starts the
// search so far from the gear's root that it ends past the residual's
// peak, and the sweep would call the gear locked though the arm reaches.
GearModel long_arm_step_gear() {
  return gear_of(15.84, 0.8339, 7.295, 0.3418, 27.51, 0.04827, 8.075, 1.76, 5.229, 4.174, 2.653, 0,
                 0.397, -1, 1, 0.8386);
}

// A full-size gear whose top rod, the arm lowered 80 degrees, stands all
// but straight down from its eccentric: the gear's root lies a hair within
// the rod's reach, and a search that comes at it from too far lands beyond
// the reach, where the rod would have to stretch.
GearModel straight_rod_gear() {
  return gear_of(1059, 245.7, 776.7, 73.19, 20.96, 19.67, 382.7, 704.5, 948.4, 781.5, 570.4, 39.89,
                 -9.079, -1, 0, 1);
}

// The family's gears, every dimension but the valve's moved by up to 40
// per cent either way, the same every time; those with no mid-gear left out.
std::vector<gear_family::FamilyGear> perturbed_family(int count) {
  gear_family::Draw d(77);
  std::vector<gear_family::FamilyGear> out;
  for (gear_family::FamilyGear fg : gear_family::gears(count)) {
    GearModel& g = fg.gear;
    for (double* v :
         {&g.conrod_length, &g.crank_radius, &g.ecc_rod_length, &g.ecc_throw, &g.advance_deg,
          &g.pin_to_slot, &g.weighshaft_dx, &g.weighshaft_dy, &g.lifting_arm_radius,
          &g.hanger_length, &g.pin_spacing, &g.lifting_pin_circ, &g.lifting_pin_radial})
      *v *= d.uniform(0.6, 1.4);
    if (find_mid_gear_angle(g).fault != AssemblyFault::none) continue;
    fg.name += "_perturbed";
    out.push_back(fg);
  }
  return out;
}

TEST(SweepArmWay, PositionZeroIsReachedWhereTheArmCanBeBroughtToItsSettingAndOnlyThere) {
  std::vector<gear_family::FamilyGear> gears = perturbed_family(90);
  gears.push_back({long_arm_step_gear(), "long_arm_step_gear", {}, false, true});
  gears.push_back({straight_rod_gear(), "straight_rod_gear", {}, false, false});
  ArmTally tally;
  for (const auto& fg : gears) {
    for (int side : {-1, 1}) check_arm_way(fg, side, tally);
  }
  std::ostringstream summary;
  summary << gears.size() << " gears: " << tally.reached << " settings reached, " << tally.locked
          << " locked on the way, " << tally.undecided << " not judged";
  RecordProperty("settings", summary.str());
  EXPECT_GT(tally.reached, 0) << summary.str();
  EXPECT_GT(tally.locked, 0) << summary.str();
}

// A gear in millimetres with the weighshaft below the line of stroke whose
// hanger, a little under 50.1814 long, just fails to reach as the arm is
// lowered through about 47 degrees: a window of a few hundredths of a
// degree to a couple of degrees on the arm's way in which the gear cannot
// be put together, past which it can again. Every setting past the window
// is a lock at crank 0, however the arm's steps fall about it.
GearModel arm_window_gear(double hanger) {
  return gear_of(219.18, 41.056, 142.66, 14.143, 11.193, 4.2217, 107.27, -60.273, 80.897, hanger,
                 86.323, -3.3131, -0.76546, -1, 0, 1);
}

TEST(SweepArmWay, AWindowOnTheArmsWayNarrowerThanItsStepIsALockAtCrankZero) {
  for (double hanger : {50.18141, 50.18137, 50.18127, 50.18092, 50.17992, 50.1764}) {
    const gear_family::FamilyGear fg{arm_window_gear(hanger), "arm_window_gear", {}, true, false};
    const Case whole = case_of(fg, 90, 1);
    const WayScan way =
        assembly_scan::scan_arm(whole.gear, whole.sign, whole.mid, whole.setting, fine_deg);
    const std::vector<Gap> gaps = gaps_of(way);
    ASSERT_EQ(gaps.size(), 1u) << "hanger " << hanger;
    const double from = gaps[0].from * fine_deg, to = gaps[0].to * fine_deg;
    ASSERT_GT(to - from, 0.05) << "hanger " << hanger;
    ASSERT_LT(to - from, 2) << "hanger " << hanger;
    for (double s = to + 0.35; s <= 90; s += 1.7) {
      const Case c = case_of(fg, s, 1);
      const auto r = swept(c, 1);
      EXPECT_EQ(r->solved_positions, 0) << c.name << " (hanger " << hanger << "), the window at "
                                        << from << " to " << to << " deg on its way";
      EXPECT_EQ(r->failure.fault, AssemblyFault::hanger) << c.name;
    }
    // Short of the window the arm gets there.
    const Case c = case_of(fg, from - 1, 1);
    const auto r = swept(c, 1);
    EXPECT_EQ(r->solved_positions, 1) << c.name << " (hanger " << hanger << ")";
  }
}

}  // namespace
