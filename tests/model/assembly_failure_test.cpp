// Gears that cannot be put together: the sweep stops at the first crank
// position where a part cannot reach, names it and the crank angle, waits
// for one key and ends with status 1, leaving what was solved before it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "model/lifting_arm_step.h"
#include "model/linkage_solver.h"
#include "model_fixture.h"
#include "platform/console.h"
#include "support/sample_gears.h"
#include "support/test_support.h"

namespace {

struct FailureCase {
  const char* name;
  std::function<void(GearModel&)> change;
  double arm_deg;
  int failing_position;  // the first position that cannot be solved
  const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class UnassemblableGear : public testing::TestWithParam<FailureCase> {};

TEST_P(UnassemblableGear, StopsTheSweepWithTheCrankAngleAndWhatFailed) {
  const FailureCase& c = GetParam();
  GearModel g = sample_gears::model_locomotive();
  c.change(g);
  PassSolution pass;
  model_test::set_up_gear(pass, g, c.arm_deg);
  constexpr double mark = -999.5;
  pass.motion.piston_motion.fill(mark);
  pass.motion.valve_motion.fill(mark);
  HeadlessBackend& keys = test_support::start_headless("ab");
  testing::internal::CaptureStderr();
  const int status = test_support::run_to_end([&] { run_motion_sweep(pass, g, 1); });
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string expected = std::string(c.message) + "\nPress any key\n\n";
  EXPECT_EQ(err, expected);
  EXPECT_EQ(console_transcript(), expected);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(keys.keys_left(), 1u);
  EXPECT_EQ(pass.crank_index, c.failing_position);
  // The positions before it keep their solutions; it and those after it
  // were given no values.
  for (int i = 0; i < c.failing_position; ++i) {
    EXPECT_TRUE(std::isfinite(pass.motion.piston_motion[i]) &&
                pass.motion.piston_motion[i] != mark)
        << "position " << i;
    EXPECT_TRUE(std::isfinite(pass.motion.valve_motion[i]) &&
                pass.motion.valve_motion[i] != mark)
        << "position " << i;
  }
  for (int i = c.failing_position; i <= crank_positions; ++i) {
    EXPECT_EQ(pass.motion.piston_motion[i], mark) << "position " << i;
    EXPECT_EQ(pass.motion.valve_motion[i], mark) << "position " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnassemblableGear,
    testing::Values(
        // A 1-inch rod on a 1.5-inch crank: it reaches the line of stroke
        // only while the crank pin stands lower than 1 inch, that is until
        // sin(2i deg) passes 2/3 after 41.8 degrees.
        FailureCase{"ConnectingRodShorterThanTheCrank",
                    [](GearModel& g) { g.conrod_length = 1.0; }, 10, 21,
                    "The gear cannot be assembled at crank angle 42 deg: the connecting rod is "
                    "too short to reach the line of stroke"},
        // Rods of 1.5 inches, hardly longer than the link is wide: the top
        // pin, held up by the hanger, stays near 1.2 to 1.5 inches up while
        // the top eccentric sinks below the line of stroke, until at 114
        // degrees it stands farther above the eccentric than the rod is long.
        FailureCase{"EccentricRodTooShortToReachTheLink",
                    [](GearModel& g) { g.ecc_rod_length = 1.5; }, 0, 57,
                    "The gear cannot be assembled at crank angle 114 deg: the top eccentric rod "
                    "cannot reach the link"},
        // Rod pins only 0.2 apart: the bottom pin must end 0.2 from the
        // top pin, and once the eccentrics have turned a little the height
        // at which the hanger closes leaves the bottom rod short of it.
        FailureCase{"PinsTooCloseForTheBottomRod", [](GearModel& g) { g.pin_spacing = 0.2; }, 0,
                    4,
                    "The gear cannot be assembled at crank angle 8 deg: the bottom eccentric rod "
                    "cannot reach the link"},
        // The slot half an inch from the link's centre of curvature, the
        // lifting pin on the rod pins' arc: the die stays on the line of
        // stroke only while that centre stands within half an inch of it,
        // and it rises past that as the crank turns.
        FailureCase{"SlotCloseToTheLinksCentre",
                    [](GearModel& g) {
                      g.pin_to_slot = -6;
                      g.lifting_pin_radial = -6;
                    },
                    0, 7,
                    "The gear cannot be assembled at crank angle 14 deg: the slot of the link "
                    "does not reach the line of stroke"},
        // The lifting arm swung right round: on its way from mid-gear the
        // hanger comes to the end of its reach with the crank at 0.
        FailureCase{"LiftingArmSwungRound", [](GearModel&) {}, 180, 0,
                    "The gear cannot be assembled at crank angle 0 deg: the hanger cannot reach "
                    "the lifting arm"},
        // An arm setting beyond any number of turns: no arm gets there.
        FailureCase{"ArmSetBeyondAnyTurn", [](GearModel&) {}, 1e300, 0,
                    "The gear cannot be assembled at crank angle 0 deg: the hanger cannot reach "
                    "the lifting arm"},
        FailureCase{"PinsFartherApartThanTheLinkIsWide",
                    [](GearModel& g) { g.pin_spacing = 2 * g.ecc_rod_length + 1; }, 0, 0,
                    "The gear cannot be assembled at crank angle 0 deg: the pin spacing does not "
                    "fit the link radius"},
        FailureCase{"LiftingPinInsideTheLinksCentre",
                    [](GearModel& g) { g.lifting_pin_radial = 7; }, 0, 0,
                    "The gear cannot be assembled at crank angle 0 deg: the lifting pin does not "
                    "lie on the link"},
        FailureCase{"ADimensionThatIsNotANumber",
                    [](GearModel& g) { g.conrod_length = std::numeric_limits<double>::quiet_NaN(); },
                    0, 0,
                    "The gear cannot be assembled at crank angle 0 deg: the dimensions give a "
                    "value that is not a finite number"},
        FailureCase{"AnInfiniteDimension",
                    [](GearModel& g) { g.ecc_throw = std::numeric_limits<double>::infinity(); },
                    0, 0,
                    "The gear cannot be assembled at crank angle 0 deg: the dimensions give a "
                    "value that is not a finite number"}),
    [](const testing::TestParamInfo<FailureCase>& param_info) { return param_info.param.name; });

// A setting the hanger cannot reach: the arm, brought down from mid-gear,
// comes to the end of the hanger's reach before it gets there, with the
// crank still at 0.
TEST(UnassemblableGear, ASettingTheHangerCannotReachEndsAtCrankAngleZero) {
  GearModel g = sample_gears::model_locomotive();
  PassSolution pass;
  model_test::set_up_gear(pass, g, 90);  // the arm pointing straight down, too far from the link
  HeadlessBackend& keys = test_support::start_headless("a");
  testing::internal::CaptureStderr();
  const int status = test_support::run_to_end([&] { run_motion_sweep(pass, g, 1); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "The gear cannot be assembled at crank angle 0 deg: the hanger cannot reach the "
            "lifting arm\nPress any key\n\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(keys.keys_left(), 0u);
  EXPECT_EQ(pass.crank_index, 0);
}

// A gear that goes round at one setting and locks part way round at
// another: the lifting-arm step shows the die deflection (position 0 is
// sound), then the sweep stops where the hanger runs out of reach, with
// that crank angle, one key and status 1, and no results file.
TEST(UnassemblableGear, AGearThatLocksPartWayRoundEndsWhereItLocks) {
  test_support::TempDir dir;
  GearModel g = model_test::locking_gear();
  PassSolution pass;
  pass.mid_gear_angle = find_mid_gear(g);
  HeadlessBackend& keys = test_support::start_headless("ab");
  testing::internal::CaptureStderr();
  take_lifting_arm_setting(pass, g, setting_from_prompt(-24, pass.lifting_arm_angle));
  sweep_lifting_arm_setting(pass, g, "Locking", ValveReference::equal_leads);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(pass.crank_index, crank_positions);
  std::filesystem::remove("results.txt");

  testing::internal::CaptureStderr();
  take_lifting_arm_setting(pass, g, setting_from_prompt(-28, pass.lifting_arm_angle));
  const double deflection = pass.die_deflection;
  EXPECT_EQ(pass.crank_direction, -1);
  const int status = test_support::run_to_end(
      [&] { sweep_lifting_arm_setting(pass, g, "Locking", ValveReference::equal_leads); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "The gear cannot be assembled at crank angle 140 deg: the hanger cannot reach the "
            "lifting arm\nPress any key\n\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(keys.keys_left(), 1u);
  EXPECT_EQ(pass.crank_index, 70);
  EXPECT_EQ(pass.die_deflection, deflection);
  EXPECT_FALSE(std::filesystem::exists("results.txt"));
}

}  // namespace
