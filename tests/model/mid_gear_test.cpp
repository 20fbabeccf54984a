// Mid-gear: the arm pin chosen on the link's side of the weighshaft, the
// angle's sense, and a hanger that cannot reach the arm.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/core/angles.h"
#include "model/mid_gear.h"
#include "model/pass_solution.h"
#include "model_fixture.h"
#include "platform/console.h"
#include "support/sample_gears.h"
#include "support/test_support.h"

namespace {

struct MidGearCase {
  const char* what;
  double wx, wy;
  double hanger;  // 0: the gear's own
  double angle_deg;
};

void PrintTo(const MidGearCase& c, std::ostream* os) { *os << c.what; }

class MidGear : public testing::TestWithParam<MidGearCase> {};

// The hanger length that puts the arm pin at angle_deg below the
// horizontal on the link's side of the weighshaft (x grows toward the link
// for a weighshaft nearer the axle, falls for one beyond the link).
double hanger_for(const GearModel& g, double angle_deg) {
  const double phi = angle_deg * pi / 180;
  const double k = g.weighshaft_dx > g.ecc_rod_length ? -1 : 1;
  const double ax = g.weighshaft_dx + k * g.lifting_arm_radius * std::cos(phi);
  const double ay = g.weighshaft_dy - g.lifting_arm_radius * std::sin(phi);
  const double px = g.ecc_rod_length + g.pin_to_slot - g.lifting_pin_radial;
  const double py = g.lifting_pin_circ;
  return std::hypot(ax - px, ay - py);
}

TEST_P(MidGear, TakesTheArmPinOnTheLinksSideOfTheWeighshaft) {
  const MidGearCase& c = GetParam();
  GearModel g = sample_gears::round_figures(c.wx);
  g.weighshaft_dy = c.wy;
  g.hanger_length = c.hanger > 0 ? c.hanger : hanger_for(g, c.angle_deg);
  const double angle = find_mid_gear(g);
  EXPECT_NEAR(angle, c.angle_deg * pi / 180, 1e-13);
  // The degrees the screens show, from the angle the pass keeps.
  PassSolution pass;
  pass.mid_gear_angle = angle;
  EXPECT_NEAR(mid_gear_angle_deg(pass), c.angle_deg, 1e-11);
  EXPECT_DOUBLE_EQ(mid_gear_angle_deg(pass), angle * 180 / pi);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MidGear,
    testing::Values(
        // The lifting pin at (61, 5), hanger 22, arm 11: the arm pin at
        // (61, 27), level with the weighshaft. The other intersection,
        // (43.4, 18.2), would give some 53 degrees with the arm pointing
        // away from the link.
        MidGearCase{"weighshaft above, on the axle side", 50, 27, 22, 0},
        MidGearCase{"weighshaft above, beyond the link", 72, 27, 22, 0},
        // The same below the line of stroke: the arm pin at (61, -17).
        MidGearCase{"weighshaft below, on the axle side", 50, -17, 22, 0},
        MidGearCase{"weighshaft below, beyond the link", 72, -17, 22, 0},
        // Hangers that put the arm pin below or above the level.
        MidGearCase{"arm lowered, axle side", 50, 27, 0, 12},
        MidGearCase{"arm raised, axle side", 50, 27, 0, -8},
        MidGearCase{"arm lowered, beyond the link", 72, 27, 0, 12},
        MidGearCase{"arm raised, beyond the link", 72, 27, 0, -8}),
    [](const testing::TestParamInfo<MidGearCase>& param_info) {
      return model_test::case_name(param_info.param.what);
    });

struct UnreachableCase {
  const char* what;
  double hanger;
};

void PrintTo(const UnreachableCase& c, std::ostream* os) { *os << c.what; }

class MidGearUnreachable : public testing::TestWithParam<UnreachableCase> {};

TEST_P(MidGearUnreachable, EndsWithAClearMessageOneKeyAndStatusOne) {
  GearModel g = sample_gears::round_figures(50);
  g.hanger_length = GetParam().hanger;
  // The pass takes the angle as the main loop does; a hanger that cannot
  // reach must leave it as it was.
  PassSolution pass;
  pass.mid_gear_angle = 99;
  HeadlessBackend& keys = test_support::start_headless("ab");
  testing::internal::CaptureStderr();
  const int status = test_support::run_to_end([&] { pass.mid_gear_angle = find_mid_gear(g); });
  const std::string message =
      "The gear cannot be assembled at mid-gear: the hanger cannot reach the lifting arm\n"
      "Press any key\n\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
  EXPECT_EQ(console_transcript(), message);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(keys.keys_left(), 1u);
  EXPECT_EQ(pass.mid_gear_angle, 99);  // nothing stored
}

// The weighshaft (50, 27) lies sqrt(11^2 + 22^2) = 24.6 from the lifting
// pin (61, 5); with the 11 arm a hanger must lie strictly between 13.6
// and 35.6.
INSTANTIATE_TEST_SUITE_P(Cases, MidGearUnreachable,
                         testing::Values(UnreachableCase{"too short", 12},
                                         UnreachableCase{"too long", 40},
                                         UnreachableCase{"no hanger", 0}),
                         [](const testing::TestParamInfo<UnreachableCase>& param_info) {
      return model_test::case_name(param_info.param.what);
    });

}  // namespace
