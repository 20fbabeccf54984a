// Copying between the gear and the editable dimensions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/gear_model.h"
#include "support/sample_gears.h"

namespace {

// Checks the copying between a GearModel and a flat Dimensions array in both directions, and how
// two of the entries are narrowed to 16-bit integers. The first test goes out and back and
// compares the whole gear with a copy taken beforehand. The second goes one way, with a different
// number in almost every slot, so that swapped fields show. The parameterized test puts one double
// into both integer slots and expects the same stored value from each.
TEST(TransferDimensions, GearToDimensionsAndBackLeavesEveryFieldAsItWas) {
  GearModel g = sample_gears::full_size();
  g.spare = 12.75;
  g.admission = -1;
  g.rocker_type = -1;
  g.rocker_ratio = 1.2;
  const GearModel before = g;
  Dimensions dims = dimensions_of(g);
  EXPECT_EQ(dims[0], g.conrod_length);
  EXPECT_EQ(dims[8], g.lifting_arm_radius);
  EXPECT_EQ(dims[9], g.hanger_length);  // the spare slot is skipped
  EXPECT_EQ(dims[15], g.port_width);
  EXPECT_EQ(dims[16], -1.0);
  EXPECT_EQ(dims[17], -1.0);
  EXPECT_EQ(dims[18], 1.2);
  set_dimensions(g, dims);
  EXPECT_EQ(g, before);
}

TEST(TransferDimensions, DimensionsToGearFillsEachFieldInTableOrder) {
  Dimensions dims{};
  for (int i = 0; i < dimension_count; ++i) dims[i] = 100 + i;
  // Opposite signs in slots 16 and 17 would expose a swap of admission and rocker_type.
  dims[16] = 1;
  dims[17] = -1;
  GearModel g;
  g.spare = 3.5;
  set_dimensions(g, dims);
  const double reals[] = {g.conrod_length, g.crank_radius,      g.ecc_rod_length,
                          g.ecc_throw,     g.advance_deg,       g.pin_to_slot,
                          g.weighshaft_dx, g.weighshaft_dy,     g.lifting_arm_radius,
                          g.hanger_length, g.pin_spacing,       g.lifting_pin_circ,
                          g.lifting_pin_radial, g.steam_lap,    g.exhaust_lap,
                          g.port_width};
  // The array lists slots 0 to 15 in order, so hanger_length, at index 9, must have received 109.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(reals[i], 100 + i) << "dimension " << i;
  EXPECT_EQ(g.admission, 1);
  EXPECT_EQ(g.rocker_type, -1);
  EXPECT_EQ(g.rocker_ratio, 118);
  // No slot carries spare, so the value set before the call must survive it.
  EXPECT_EQ(g.spare, 3.5);
}

struct IntegerCase {
  double entered;
  int16_t stored;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.entered; }

class IntegerDimensions : public testing::TestWithParam<IntegerCase> {};

// The admission and rocker type are truncated toward zero; values a 16-bit
// integer cannot hold are held at its ends, and a NaN gives 0.
TEST_P(IntegerDimensions, AreTruncatedTowardZeroAndHeldInRange) {
  Dimensions dims{};
  dims[16] = GetParam().entered;
  dims[17] = GetParam().entered;
  GearModel g;
  set_dimensions(g, dims);
  EXPECT_EQ(g.admission, GetParam().stored);
  EXPECT_EQ(g.rocker_type, GetParam().stored);
}

// -0.5 tells truncation from rounding down, which would give -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerDimensions,
    testing::Values(IntegerCase{1.9, 1}, IntegerCase{-0.5, 0}, IntegerCase{-1.99, -1},
                    IntegerCase{32767.9, 32767}, IntegerCase{1e12, 32767},
                    IntegerCase{-32768.5, -32768}, IntegerCase{-1e300, -32768},
                    IntegerCase{std::numeric_limits<double>::infinity(), 32767},
                    IntegerCase{std::numeric_limits<double>::quiet_NaN(), 0}));

}  // namespace
