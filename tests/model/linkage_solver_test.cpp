// The linkage solution at one crank position: the crank and eccentric
// conventions, the rocker, the direction of turning, what is and is not
// written, and the physical check that every solved gear keeps its own
// lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/linkage_solver.h"
#include "model_fixture.h"
#include "support/sample_gears.h"

namespace {

using model_test::distance;
using model_test::joint_at;
using model_test::Point;

// --- The physical check ----------------------------------------------------

struct GearCase {
  const char* name;
  GearModel gear;
};

std::vector<GearCase> gears_to_check() {
  using namespace sample_gears;
  const GearModel loco = model_locomotive();
  return {
      {"RoundFiguresAxleSide", round_figures(50)},
      {"RoundFiguresBeyondLink", round_figures(72)},
      {"LocoInsideNoRocker", loco},
      {"LocoOutsideNoRocker", with_valve(loco, -1, 0, 1.0)},
      {"LocoInsideReversingRocker", with_valve(loco, 1, -1, 1.25)},
      {"LocoOutsideReversingRocker", with_valve(loco, -1, -1, 1.25)},
      {"LocoOutsideRocker", with_valve(loco, -1, 1, 0.8)},
      {"LocoInsideBeyondLink", with_weighshaft_beyond_link(loco)},
      {"LocoOutsideRockerBeyondLink", with_weighshaft_beyond_link(with_valve(loco, -1, 1, 0.8))},
      {"FullSizeInside", full_size()},
  };
}

struct PhysicalCase {
  GearCase gear;
  double arm_deg;
  int16_t direction;
};

void PrintTo(const PhysicalCase& c, std::ostream* os) {
  *os << c.gear.name << " at " << c.arm_deg << " deg, direction " << c.direction;
}

class PhysicalCheck : public testing::TestWithParam<PhysicalCase> {};

// At every position the gear keeps its own lengths: the constructed ones to
// rounding, the hanger (the one the search closes) to a ten-thousandth of
// the eccentric throw. The joints also lie on their proper sides.
TEST_P(PhysicalCheck, EverySolvedPositionKeepsTheGearsLengths) {
  const PhysicalCase& c = GetParam();
  GearModel g = c.gear.gear;
  const int16_t rocker = c.gear.gear.rocker_type;
  const double valve_factor =
      rocker == 0 ? 1.0 : rocker * ((rocker == 1 || rocker == -1) ? c.gear.gear.rocker_ratio : 1);
  PassSolution pass;
  model_test::sweep(pass, g, c.arm_deg, c.direction);

  const double tol = 1e-9 * model_test::gear_size(g);
  const double hanger_tol = g.ecc_throw / 10000;
  const double e = g.ecc_rod_length;
  const double s = g.admission * g.rocker_type == 1 ? 1 : -1;
  for (int i = 0; i < crank_positions; ++i) {
    SCOPED_TRACE("crank position " + std::to_string(i));
    const Point axle_c = joint_at(pass, i, axle);
    const Point crank = joint_at(pass, i, crank_pin);
    const Point cross = joint_at(pass, i, crosshead);
    const Point top_e = joint_at(pass, i, top_ecc);
    const Point bottom_e = joint_at(pass, i, bottom_ecc);
    const Point top = joint_at(pass, i, top_pin);
    const Point bottom = joint_at(pass, i, bottom_pin);
    const Point centre = joint_at(pass, i, link_centre);
    const Point lift = joint_at(pass, i, lifting_pin);
    const Point arm = joint_at(pass, i, arm_pin);
    const Point shaft = joint_at(pass, i, weighshaft);
    const Point die_c = joint_at(pass, i, die);

    // Crank, connecting rod and piston.
    EXPECT_EQ(axle_c.x, 0);
    EXPECT_EQ(axle_c.y, 0);
    EXPECT_NEAR(distance(crank, axle_c), g.crank_radius, tol);
    const double theta = c.direction * i * pi / 90;
    EXPECT_NEAR(crank.x, s * g.crank_radius * std::cos(theta), tol);
    EXPECT_NEAR(crank.y, -s * g.crank_radius * std::sin(theta), tol);
    EXPECT_EQ(cross.y, 0);
    EXPECT_NEAR(distance(cross, crank), g.conrod_length, tol);
    EXPECT_GT(cross.x, crank.x);
    EXPECT_EQ(pass.motion.piston_motion[i], cross.x - g.conrod_length);

    // Eccentrics and their rods.
    EXPECT_NEAR(distance(top_e, axle_c), g.ecc_throw, tol);
    EXPECT_NEAR(distance(bottom_e, axle_c), g.ecc_throw, tol);
    EXPECT_NEAR(distance(top, top_e), e, tol);
    EXPECT_NEAR(distance(bottom, bottom_e), e, tol);
    EXPECT_GT(top.x, top_e.x);
    EXPECT_GT(bottom.x, bottom_e.x);

    // The link: the two pins D apart, both e from its centre, the top one
    // above, the centre on the axle side of the chord.
    EXPECT_NEAR(distance(top, bottom), g.pin_spacing, tol);
    EXPECT_GT(top.y, bottom.y);
    EXPECT_NEAR(distance(centre, top), e, tol);
    EXPECT_NEAR(distance(centre, bottom), e, tol);
    const Point mid{(top.x + bottom.x) / 2, (top.y + bottom.y) / 2};
    EXPECT_LT(centre.x, mid.x);

    // The lifting pin: at its radius about the link centre, at its offset
    // from the middle radius toward the top pin.
    const double mid_radius = distance(mid, centre);
    const Point outward{(mid.x - centre.x) / mid_radius, (mid.y - centre.y) / mid_radius};
    const double half_chord = distance(top, mid);
    const Point toward_top{(top.x - mid.x) / half_chord, (top.y - mid.y) / half_chord};
    const Point from_centre{lift.x - centre.x, lift.y - centre.y};
    EXPECT_NEAR(distance(lift, centre), e + g.pin_to_slot - g.lifting_pin_radial, tol);
    EXPECT_NEAR(from_centre.x * toward_top.x + from_centre.y * toward_top.y, g.lifting_pin_circ,
                tol);
    EXPECT_GT(from_centre.x * outward.x + from_centre.y * outward.y, 0);

    // Lifting arm and hanger.
    EXPECT_EQ(shaft.x, g.weighshaft_dx);
    EXPECT_EQ(shaft.y, g.weighshaft_dy);
    EXPECT_NEAR(distance(arm, shaft), g.lifting_arm_radius, tol);
    EXPECT_NEAR(distance(arm, lift), g.hanger_length, hanger_tol);

    // The die: on the line of stroke, on the slot's arc, on the link.
    EXPECT_EQ(die_c.y, 0);
    EXPECT_NEAR(distance(die_c, centre), e + g.pin_to_slot, tol);
    EXPECT_GT(die_c.x, centre.x);
    EXPECT_DOUBLE_EQ(pass.motion.valve_motion[i], valve_factor * die_c.x);
  }
}

std::vector<PhysicalCase> physical_cases() {
  std::vector<PhysicalCase> cases;
  for (const GearCase& g : gears_to_check()) {
    for (double arm : {-20.0, -10.0, -2.5, 0.0, 2.5, 10.0, 20.0}) {
      for (int16_t direction : {int16_t{1}, int16_t{-1}}) cases.push_back({g, arm, direction});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Gears, PhysicalCheck, testing::ValuesIn(physical_cases()),
                         [](const testing::TestParamInfo<PhysicalCase>& param_info) {
                           const PhysicalCase& c = param_info.param;
                           std::string arm = std::to_string(static_cast<int>(c.arm_deg * 10));
                           if (arm[0] == '-') arm[0] = 'm';
                           return std::string(c.gear.name) + "_arm" + arm +
                                  (c.direction > 0 ? "_forward" : "_backward");
                         });

// --- Conventions of the crank, eccentrics and rocker ----------------------

class LinkageSolver : public testing::Test {
 protected:
  void solve(GearModel& g, int position, int16_t direction = 1) {
    pass.crank_index = static_cast<int16_t>(position);
    solve_crank_position(pass, g, direction);
  }
  PassSolution pass;
};

TEST_F(LinkageSolver, CrankOnTheLineOfStrokeAtPositionZeroAndAtTheOtherDeadCentreAtNinety) {
  GearModel g = sample_gears::model_locomotive();  // inside admission, no rocker: s = +1
  model_test::set_up_gear(pass, g, 10);
  solve(g, 0);
  EXPECT_EQ(joint_at(pass, 0, crank_pin).x, g.crank_radius);
  EXPECT_EQ(joint_at(pass, 0, crank_pin).y, 0);
  EXPECT_EQ(joint_at(pass, 0, crosshead).x, g.crank_radius + g.conrod_length);
  EXPECT_EQ(pass.motion.piston_motion[0], g.crank_radius);
  solve(g, 90);
  EXPECT_NEAR(pass.motion.piston_motion[90], -g.crank_radius, 1e-9);
}

TEST_F(LinkageSolver, InsideAdmissionWithAReversingRockerTurnsOnlyTheCrank) {
  GearModel direct = sample_gears::with_valve(sample_gears::model_locomotive(), 1, 1, 1.0);
  GearModel rocker = sample_gears::with_valve(sample_gears::model_locomotive(), 1, -1, 1.0);
  for (int position : {0, 17, 45}) {
    model_test::set_up_gear(pass, direct, 5);
    solve(direct, position);
    const Point top_direct = joint_at(pass, position, top_ecc);
    const Point bottom_direct = joint_at(pass, position, bottom_ecc);
    const Point crank_direct = joint_at(pass, position, crank_pin);
    model_test::set_up_gear(pass, rocker, 5);
    solve(rocker, position);
    EXPECT_EQ(joint_at(pass, position, top_ecc).x, top_direct.x);
    EXPECT_EQ(joint_at(pass, position, top_ecc).y, top_direct.y);
    EXPECT_EQ(joint_at(pass, position, bottom_ecc).x, bottom_direct.x);
    EXPECT_EQ(joint_at(pass, position, bottom_ecc).y, bottom_direct.y);
    EXPECT_NEAR(joint_at(pass, position, crank_pin).x, -crank_direct.x, 1e-15);
    EXPECT_NEAR(joint_at(pass, position, crank_pin).y, -crank_direct.y, 1e-15);
  }
  model_test::set_up_gear(pass, rocker, 5);
  solve(rocker, 0);
  EXPECT_EQ(joint_at(pass, 0, crank_pin).x, -rocker.crank_radius);
  EXPECT_EQ(pass.motion.piston_motion[0], -rocker.crank_radius);
}

// At dead centre the two eccentrics stand at the throw from the axle,
// mirror images of each other across the line of stroke, each turned ahead
// of the vertical by the angle of advance (its sine is the share of the
// throw that lies along the line of stroke).
TEST_F(LinkageSolver, EccentricsStandSymmetricAboutTheLineOfStrokeAtPositionZero) {
  GearModel g = sample_gears::model_locomotive();
  model_test::set_up_gear(pass, g, 0);
  solve(g, 0);
  const Point top = joint_at(pass, 0, top_ecc);
  const Point bottom = joint_at(pass, 0, bottom_ecc);
  EXPECT_NEAR(std::hypot(top.x, top.y), g.ecc_throw, 1e-15);
  EXPECT_NEAR(std::hypot(bottom.x, bottom.y), g.ecc_throw, 1e-15);
  EXPECT_NEAR(bottom.x, top.x, 1e-15);
  EXPECT_NEAR(bottom.y, -top.y, 1e-15);
  EXPECT_GT(top.y, 0);
  // 20 degrees of advance: sin 20 deg = 0.34202014...
  ASSERT_EQ(g.advance_deg, 20);
  EXPECT_NEAR(top.x / g.ecc_throw, 0.3420201433, 1e-9);
}

TEST_F(LinkageSolver, NoRockerBecomesADirectRockerOfRatioOneInTheGearItself) {
  GearModel g = sample_gears::with_valve(sample_gears::model_locomotive(), 1, 0, 7.5);
  model_test::set_up_gear(pass, g, 10);
  solve(g, 12);
  EXPECT_EQ(g.rocker_type, 1);
  EXPECT_EQ(g.rocker_ratio, 1.0);
}

// The rocker acts on the valve alone: the same gear with a reversing
// rocker of ratio 1.2 moves its valve 1.2 times as far, the other way, as
// with a direct rocker of equal arms, at every crank position.
TEST_F(LinkageSolver, AReversingRockerReversesAndScalesTheValvesMotion) {
  GearModel direct = sample_gears::with_valve(sample_gears::model_locomotive(), -1, 1, 1.0);
  GearModel reversing = sample_gears::with_valve(sample_gears::model_locomotive(), -1, -1, 1.2);
  for (int position : {0, 30, 100}) {
    SCOPED_TRACE("position " + std::to_string(position));
    model_test::set_up_gear(pass, direct, 10);
    solve(direct, position);
    const double direct_valve = pass.motion.valve_motion[position];
    model_test::set_up_gear(pass, reversing, 10);
    solve(reversing, position);
    EXPECT_NE(direct_valve, 0);
    EXPECT_NEAR(pass.motion.valve_motion[position], -1.2 * direct_valve,
                1e-12 * model_test::gear_size(direct));
  }
  EXPECT_EQ(reversing.rocker_type, -1);
  EXPECT_EQ(reversing.rocker_ratio, 1.2);
}

// -2i degrees is the angle of 360 - 2i degrees: turning backwards, position
// i is position (180 - i) mod 180 turning forwards.
TEST_F(LinkageSolver, TurningBackwardsVisitsTheForwardPositionsInReverseOrder) {
  for (GearModel g : {sample_gears::model_locomotive(),
                      sample_gears::with_weighshaft_beyond_link(
                          sample_gears::with_valve(sample_gears::full_size(), -1, -1, 1.1))}) {
    model_test::sweep(pass, g, 12, -1);
    const MotionTable backwards = pass.motion;
    model_test::sweep(pass, g, 12, 1);
    const MotionTable& forwards = pass.motion;
    const double tol = 1e-9 * model_test::gear_size(g) / 100;
    for (int i = 0; i < crank_positions; ++i) {
      const int j = (crank_positions - i) % crank_positions;
      SCOPED_TRACE("backward position " + std::to_string(i));
      EXPECT_NEAR(backwards.piston_motion[i], forwards.piston_motion[j], tol);
      EXPECT_NEAR(backwards.valve_motion[i], forwards.valve_motion[j], tol);
      for (int k = 0; k < joint_count; ++k) {
        if (k == unused_joint) continue;
        EXPECT_NEAR(backwards.joint_x[i][k], forwards.joint_x[j][k], tol) << "joint " << k;
        EXPECT_NEAR(backwards.joint_y[i][k], forwards.joint_y[j][k], tol) << "joint " << k;
      }
    }
  }
}

TEST_F(LinkageSolver, DieDeflectionIsWrittenOnlyAtPositionZero) {
  GearModel g = sample_gears::model_locomotive();
  model_test::set_up_gear(pass, g, 10);
  pass.die_deflection = 123;
  solve(g, 1);
  solve(g, 90);
  EXPECT_EQ(pass.die_deflection, 123);
  solve(g, 0);
  EXPECT_NE(pass.die_deflection, 123);
}

// The die stands above the middle of the slot when the arm is lowered,
// below it when raised, and near it (but not exactly there: the link's
// centre is only near the axle at dead centre) at mid-gear.
TEST_F(LinkageSolver, DieDeflectionFollowsTheLiftingArm) {
  for (GearModel g : {sample_gears::model_locomotive(), sample_gears::round_figures(72)}) {
    auto deflection_at = [&](double arm_deg) {
      model_test::set_up_gear(pass, g, arm_deg);
      solve(g, 0);
      return pass.die_deflection;
    };
    const double lowered = deflection_at(15);
    const double raised = deflection_at(-15);
    const double middle = deflection_at(0);
    EXPECT_GT(lowered, 0);
    EXPECT_LT(raised, 0);
    EXPECT_LT(std::fabs(middle), 0.1 * std::min(lowered, -raised));
    EXPECT_NE(middle, 0);
  }
}

TEST_F(LinkageSolver, NeverWritesTheUnusedJointNorPosition180) {
  constexpr double mark = -4321.5;
  for (auto& row : pass.motion.joint_x) row.fill(mark);
  for (auto& row : pass.motion.joint_y) row.fill(mark);
  pass.motion.valve_motion[crank_positions] = mark;
  pass.motion.piston_motion[crank_positions] = mark;
  GearModel g = sample_gears::model_locomotive();
  pass.mid_gear_angle = find_mid_gear(g);
  pass.lifting_arm_angle = 0.2;
  run_motion_sweep(pass, g, 1);
  solve(g, crank_positions);  // not a position: nothing is solved
  solve(g, -1);
  for (int i = 0; i <= crank_positions; ++i) {
    EXPECT_EQ(pass.motion.joint_x[i][unused_joint], mark) << "position " << i;
    EXPECT_EQ(pass.motion.joint_y[i][unused_joint], mark) << "position " << i;
  }
  for (int k = 0; k < joint_count; ++k) {
    EXPECT_EQ(pass.motion.joint_x[crank_positions][k], mark) << "joint " << k;
    EXPECT_EQ(pass.motion.joint_y[crank_positions][k], mark) << "joint " << k;
  }
  EXPECT_EQ(pass.motion.valve_motion[crank_positions], mark);
  EXPECT_EQ(pass.motion.piston_motion[crank_positions], mark);
}

}  // namespace
