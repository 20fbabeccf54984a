// The die's place in the slot and the die slip, on links placed by hand:
// each position puts the die at a chosen distance along the slot from the
// middle of the link, with the link swung and shifted as a real one is, so
// the slip is known before the code measures it.
#include "analysis/link_motion.h"
#include "model/core/angles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct HandLink {
  double rod = 40;         // ecc_rod_length: the link radius
  double pin_to_slot = 1;  // the slot lies this much beyond the pins
  double spacing = 10;     // pin spacing
};

// Position i: the link's middle radius at angle psi (0: pointing along +x,
// the centre of curvature behind the link), the die `place` along the slot
// from the middle (positive towards the top pin), the die on the line of
// stroke at x. mirror puts the top pin on the other side of the middle
// radius, as a link seen from the other side would have it.
void place_link(MotionTable& m, const HandLink& link, int i, double psi, double place, double x,
                bool mirror) {
  const double rho = link.rod + link.pin_to_slot;
  const double side = mirror ? -1 : 1;
  const double die_angle = psi + side * place / rho;
  const double cx = x - rho * std::cos(die_angle);
  const double cy = -rho * std::sin(die_angle);
  const double half_chord = std::asin(link.spacing / (2 * link.rod));
  auto set = [&](Joint j, double jx, double jy) {
    m.joint_x[i][j] = jx;
    m.joint_y[i][j] = jy;
  };
  set(link_centre, cx, cy);
  set(die, x, 0);
  set(top_pin, cx + link.rod * std::cos(psi + side * half_chord),
      cy + link.rod * std::sin(psi + side * half_chord));
  set(bottom_pin, cx + link.rod * std::cos(psi - side * half_chord),
      cy + link.rod * std::sin(psi - side * half_chord));
}

GearModel gear_of(const HandLink& link) {
  GearModel g;
  g.ecc_rod_length = link.rod;
  g.pin_to_slot = link.pin_to_slot;
  g.pin_spacing = link.spacing;
  return g;
}

TEST(DieSlip, TheDieRunsAlongTheSlotAsPlacedWhateverTheLinkDoes) {
  struct Case {
    const char* what;
    double middle;     // where the die runs about, along the slot
    double amplitude;  // half its run
    double swing_deg;  // the link's swing either side
    double shift;      // the link's to-and-fro along the line of stroke
    bool mirror;
  };
  const Case cases[] = {
      {"die held in the middle of a swinging link", 0, 0, 12, 3, false},
      {"die held off the middle", 2.5, 0, 8, 2, false},
      {"die running about the middle", 0, 0.4, 10, 2.5, false},
      {"die running about a place below the middle", -3, 0.25, 6, 1, false},
      {"the same seen with the top pin on the other side", -3, 0.25, 6, 1, true},
      {"a link that does not swing", 1, 0.3, 0, 0, false},
      // Across a quarter turn of the slot's arc from the middle and back:
      // the extremes are found on both sides of it.
      {"die run to and fro across a quarter turn of the slot", 62, 6, 6, 1, false},
      {"the same with the top pin on the other side", 62, 6, 6, 1, true},
  };
  const HandLink link;
  for (const Case& c : cases) {
    MotionTable m;
    std::vector<double> places;
    for (int i = 0; i < crank_positions; ++i) {
      const double theta = i * pi / 90;
      const double place = c.middle + c.amplitude * std::sin(theta + 0.3);
      const double psi = c.swing_deg * pi / 180 * std::cos(theta);
      place_link(m, link, i, psi, place, link.rod + link.pin_to_slot + c.shift * std::sin(theta), c.mirror);
      places.push_back(place);
    }
    const GearModel g = gear_of(link);
    for (int i : {0, 45, 90, 179}) {
      const auto place = die_place_in_slot(g, m, i);
      ASSERT_TRUE(place) << c.what << " at " << i;
      EXPECT_NEAR(*place, places[i], 1e-9) << c.what << " at " << i;
    }
    const auto travel = die_travel(g, m);
    ASSERT_TRUE(travel) << c.what;
    const auto [lo, hi] = std::minmax_element(places.begin(), places.end());
    EXPECT_NEAR(travel->lowest, *lo, 1e-9) << c.what;
    EXPECT_NEAR(travel->highest, *hi, 1e-9) << c.what;
    EXPECT_NEAR(travel->slip(), *hi - *lo, 1e-9) << c.what;
    // The travel is the extremes of the places themselves, to the last bit.
    std::vector<double> measured;
    for (int i = 0; i < crank_positions; ++i) measured.push_back(*die_place_in_slot(g, m, i));
    const auto [mlo, mhi] = std::minmax_element(measured.begin(), measured.end());
    EXPECT_EQ(travel->lowest, *mlo) << c.what;
    EXPECT_EQ(travel->highest, *mhi) << c.what;
  }
}

TEST(DieSlip, ALinkWithoutAShapeHasNoPlaceAndNoSlip) {
  const HandLink link;
  MotionTable m;
  for (int i = 0; i < crank_positions; ++i) place_link(m, link, i, 0, 0.5, 41, false);
  GearModel g = gear_of(link);
  ASSERT_TRUE(die_travel(g, m));
  // Only the revolution's positions have a place: not the copy of position
  // 0 (a link like the others here), nor anything outside the table.
  place_link(m, link, crank_positions, 0, 0.5, 41, false);
  EXPECT_TRUE(die_place_in_slot(g, m, crank_positions - 1));
  for (int outside : {-1, crank_positions, crank_positions + 1, 100000})
    EXPECT_FALSE(die_place_in_slot(g, m, outside));

  // A link radius and slot that cancel: no slot to run along.
  GearModel no_slot = g;
  no_slot.pin_to_slot = -no_slot.ecc_rod_length;
  EXPECT_FALSE(die_place_in_slot(no_slot, m, 3));
  EXPECT_FALSE(die_travel(no_slot, m));

  // One position whose pins coincide (no chord, so no middle) spoils the revolution.
  m.joint_x[77][top_pin] = m.joint_x[77][bottom_pin];
  m.joint_y[77][top_pin] = m.joint_y[77][bottom_pin];
  EXPECT_FALSE(die_place_in_slot(g, m, 77));
  EXPECT_FALSE(die_travel(g, m));
}

TEST(ValveTravel, LargestLessSmallestOverTheRevolutionOnly) {
  MotionTable m;
  for (int i = 0; i < crank_positions; ++i) m.valve_motion[i] = 0.1 * std::sin(i * pi / 90);
  m.valve_motion[37] = 0.6;
  m.valve_motion[120] = -0.45;
  m.valve_motion[crank_positions] = 5;  // the copy of position 0 is no position
  EXPECT_DOUBLE_EQ(valve_travel(m), 1.05);
}

}  // namespace
