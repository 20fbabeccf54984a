// The event search, the percentages, leads and maximum openings, on small
// motion tables made for each case.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "analysis/valve_events.h"
#include "model/core/angles.h"
#include "model/core/model_core.h"

namespace {

constexpr double sentinel = 12345.0;

class EventSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    gear.crank_radius = 8;
    gear.steam_lap = 1.0;
    gear.exhaust_lap = 0.5;
    gear.admission = 1;
    event_piston.fill(sentinel);
  }

  // Valve from a function of the position, piston on a harmonic stroke;
  // entry 180 repeats entry 0 as the sweep leaves it.
  void fill(const std::function<double(int)>& valve) {
    for (int i = 0; i < crank_positions; ++i) {
      motion.valve_motion[i] = valve(i);
      motion.piston_motion[i] = gear.crank_radius * std::cos(i * pi / 90);
    }
    motion.valve_motion[crank_positions] = motion.valve_motion[0];
    motion.piston_motion[crank_positions] = motion.piston_motion[0];
  }

  // The valve values of these cases step from half a lap on one side of
  // the threshold to half a lap on the other, so the crossing lies midway
  // between the two positions, and so does its piston displacement.
  double midway(int i) const {
    return (motion.piston_motion[i] + motion.piston_motion[i + 1]) / 2;
  }

  std::array<bool, event_slot_count> search() { return find_valve_events(gear, motion, event_piston); }

  GearModel gear;
  MotionTable motion;
  std::array<double, event_slot_count> event_piston{};
};

TEST_F(EventSearch, AValueEqualToTheThresholdIsOnNeitherSide) {
  // The valve reaches the lap exactly at position 10 and goes on rising:
  // neither pair round it counts, so the later true crossing is reported.
  fill([](int i) {
    if (i == 9) return 0.5;
    if (i == 10) return 1.0;
    if (i == 11) return 2.0;
    if (i == 50) return 0.5;
    if (i == 51) return 1.5;
    return 0.0;
  });
  const auto found = search();
  ASSERT_TRUE(found[head_admission]);
  EXPECT_DOUBLE_EQ(event_piston[head_admission], midway(50));
}

TEST_F(EventSearch, ACrossingBetweenTheLastPositionAndTheFirstIsFoundThroughEntry180) {
  // Above the lap for positions 0..5, below it from 6 to 179: it rises
  // through the lap only from 179 back to 0.
  fill([](int i) { return i <= 5 ? 1.5 : 0.5; });
  const auto found = search();
  ASSERT_TRUE(found[head_admission]);
  EXPECT_DOUBLE_EQ(event_piston[head_admission], midway(179));
  ASSERT_TRUE(found[head_cut_off]);
  EXPECT_DOUBLE_EQ(event_piston[head_cut_off], midway(5));
}

TEST_F(EventSearch, AThresholdPassedTwiceGivesTheFirstCrossingInCrankOrder) {
  fill([](int i) { return (i > 20 && i <= 40) || (i > 100 && i <= 120) ? 1.5 : 0.5; });
  const auto found = search();
  ASSERT_TRUE(found[head_admission]);
  EXPECT_DOUBLE_EQ(event_piston[head_admission], midway(20));
  ASSERT_TRUE(found[head_cut_off]);
  EXPECT_DOUBLE_EQ(event_piston[head_cut_off], midway(40));
}

TEST_F(EventSearch, AThresholdNeverReachedLeavesItsSlotsUntouched) {
  // Valve travel 0.8 either side: never reaches the lap of 1.0, but passes
  // the exhaust lap of 0.5 both ways.
  fill([](int i) { return 0.8 * std::sin(i * pi / 90); });
  const auto found = search();
  for (int slot : {head_admission, head_cut_off, crank_admission, crank_cut_off}) {
    EXPECT_FALSE(found[slot]) << "slot " << slot;
    EXPECT_EQ(event_piston[slot], sentinel) << "slot " << slot;
  }
  for (int slot : {head_compression, head_exhaust, crank_compression, crank_exhaust}) {
    EXPECT_TRUE(found[slot]) << "slot " << slot;
    EXPECT_NE(event_piston[slot], sentinel) << "slot " << slot;
  }
}

TEST_F(EventSearch, TheAdmissionDecidesWhichCylinderEndARisingValveOpens) {
  // One rise through +L and one fall back, nothing below -L.
  fill([](int i) { return i > 30 && i <= 60 ? 1.5 : 0.5; });
  gear.admission = 1;
  auto found = search();
  EXPECT_TRUE(found[head_admission]);
  EXPECT_TRUE(found[head_cut_off]);
  EXPECT_FALSE(found[crank_admission]);
  EXPECT_FALSE(found[crank_cut_off]);
  EXPECT_DOUBLE_EQ(event_piston[head_admission], midway(30));

  event_piston.fill(sentinel);
  gear.admission = -1;
  found = search();
  EXPECT_FALSE(found[head_admission]);
  EXPECT_FALSE(found[head_cut_off]);
  EXPECT_TRUE(found[crank_admission]);
  EXPECT_TRUE(found[crank_cut_off]);
  EXPECT_DOUBLE_EQ(event_piston[crank_admission], midway(30));
  EXPECT_DOUBLE_EQ(event_piston[crank_cut_off], midway(60));
}

TEST_F(EventSearch, AnAdmissionOtherThanPlusOrMinusOneFindsNothing) {
  fill([](int i) { return 3 * std::sin(i * pi / 90); });
  for (int16_t admission : {int16_t{0}, int16_t{2}, int16_t{-2}}) {
    gear.admission = admission;
    const auto found = search();
    for (int j = 0; j < event_slot_count; ++j) {
      EXPECT_FALSE(found[j]) << "admission " << admission << " slot " << j;
      EXPECT_EQ(event_piston[j], sentinel);
    }
    const ValveEventFigures f = compute_valve_events(gear, motion);
    EXPECT_FALSE(f.admission_valid);
    EXPECT_FALSE(f.head_opening);
    EXPECT_FALSE(f.crank_opening);
  }
}

// Crossings of a harmonic valve, known in closed form, are checked in
// valve_event_crossings_test.cpp.

TEST(EventPercent, HeadEndFromItsDeadCentreCrankEndFromTheOther) {
  struct Case {
    int slot;
    double piston;
    double expected;
  };
  const Case cases[] = {
      {head_admission, 8, 0},    {head_admission, -8, 100}, {head_cut_off, 0, 50},  {head_exhaust, 4, 25},
      {crank_admission, -8, 0},  {crank_cut_off, 8, 100},   {crank_exhaust, 4, 75}, {crank_compression, -4, 25},
  };
  for (const Case& c : cases) {
    const auto p = event_percent(c.slot, c.piston, 8);
    ASSERT_TRUE(p) << "slot " << c.slot;
    EXPECT_DOUBLE_EQ(*p, c.expected) << "slot " << c.slot << " piston " << c.piston;
  }
}

TEST(EventPercent, AZeroCrankRadiusGivesNoFigure) {
  EXPECT_FALSE(event_percent(head_admission, 0, 0));
  EXPECT_FALSE(event_percent(crank_admission, 1, 0));
}

TEST_F(EventSearch, LeadsUseTheValveDistanceFromMidPositionAtTheDeadCentres) {
  fill([](int i) { return i == 90 ? -1.3 : (i == 0 ? 1.1 : 0.0); });
  gear.steam_lap = 0.9;
  const ValveEventFigures f = compute_valve_events(gear, motion);
  ASSERT_TRUE(f.head_lead && f.crank_lead);
  EXPECT_NEAR(*f.head_lead, 0.4, 1e-12);
  EXPECT_NEAR(*f.crank_lead, 0.2, 1e-12);
}

TEST_F(EventSearch, MaximumOpeningsFollowTheAdmissionAndNeverFallBelowMinusTheLap) {
  gear.steam_lap = 0.9;
  fill([](int i) { return i == 7 ? 1.2 : (i == 70 ? -0.5 : 0.0); });
  gear.admission = 1;
  ValveEventFigures f = compute_valve_events(gear, motion);
  EXPECT_NEAR(*f.head_opening, 0.3, 1e-12);
  EXPECT_NEAR(*f.crank_opening, -0.4, 1e-12);
  gear.admission = -1;
  f = compute_valve_events(gear, motion);
  EXPECT_NEAR(*f.head_opening, -0.4, 1e-12);
  EXPECT_NEAR(*f.crank_opening, 0.3, 1e-12);

  // Never below zero: the running minimum stays at its start, 0.
  fill([](int i) { return 0.2 + 0.1 * std::sin(i * pi / 90); });
  gear.admission = 1;
  f = compute_valve_events(gear, motion);
  EXPECT_DOUBLE_EQ(*f.crank_opening, -0.9);
  double max = 0, min = 0;
  valve_extremes(motion, max, min);
  EXPECT_EQ(min, 0);
  EXPECT_NEAR(max, 0.3, 1e-12);
}

TEST_F(EventSearch, ValveExtremesIgnoreEntry180) {
  fill([](int) { return 0.0; });
  motion.valve_motion[crank_positions] = 5;  // stale: not part of the revolution
  double max = 0, min = 0;
  valve_extremes(motion, max, min);
  EXPECT_EQ(max, 0);
}

}  // namespace
