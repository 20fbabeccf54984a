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
    EXPECT_FALSE(f.head_lead);
    EXPECT_FALSE(f.crank_lead);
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

// Each end's lead is read where the piston stands on that end's dead
// centre, +R for the head end, -R for the crank end, at position 0 or 90
// as the crank is turned; signed as that end's port opens: the head port
// as w = admission x valve rises past +L, the crank port as w falls past
// -L. Lap 0.9 throughout.
TEST_F(EventSearch, EachEndsLeadIsItsPortsOpeningOnItsOwnDeadCentre) {
  struct Case {
    const char* what;
    int16_t admission;
    bool head_centre_first;  // the piston at +R at position 0 (else at 90)
    double valve_at_0, valve_at_90;
    double head_lead, crank_lead;
  };
  const Case cases[] = {
      // w 1.1 at the head end's centre: open 0.2; w -1.3 at the crank
      // end's: open 0.4.
      {"inside admission, head centre at 0", 1, true, 1.1, -1.3, 0.2, 0.4},
      // The same valve with the crank half a turn on: position 0 is now
      // the crank end's centre, w there 1.1, away from the crank port.
      {"inside admission, head centre at 90", 1, false, 1.1, -1.3, -2.2, -2.0},
      {"outside admission, head centre at 0", -1, true, -1.1, 1.3, 0.2, 0.4},
      {"outside admission, head centre at 90", -1, false, 1.3, -1.1, 0.2, 0.4},
      // Short of the lap at both centres: both ports still closed.
      {"both ports still closed", 1, true, 0.5, -0.7, -0.4, -0.2},
  };
  gear.steam_lap = 0.9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gear.admission = c.admission;
    fill([&](int i) { return i == 0 ? c.valve_at_0 : (i == 90 ? c.valve_at_90 : 0.0); });
    if (!c.head_centre_first)
      for (double& p : motion.piston_motion) p = -p;
    const ValveEventFigures f = compute_valve_events(gear, motion);
    ASSERT_TRUE(f.head_lead && f.crank_lead);
    EXPECT_NEAR(*f.head_lead, c.head_lead, 1e-12);
    EXPECT_NEAR(*f.crank_lead, c.crank_lead, 1e-12);
  }
}

TEST_F(EventSearch, WithoutBothDeadCentresInTheTableThereIsNoLead) {
  fill([](int i) { return 2 * std::sin(i * pi / 90 + 0.3); });
  EXPECT_TRUE(compute_valve_events(gear, motion).head_lead);
  // The piston short of either end of its stroke by a millionth of it.
  for (double& p : motion.piston_motion) p *= 1 - 1e-6;
  ValveEventFigures f = compute_valve_events(gear, motion);
  EXPECT_FALSE(f.head_lead);
  EXPECT_FALSE(f.crank_lead);
  EXPECT_TRUE(f.head_opening);  // the openings do not need the piston
  // No stroke: every position is either dead centre, none is the one.
  gear.crank_radius = 0;
  fill([](int i) { return 2 * std::sin(i * pi / 90 + 0.3); });
  f = compute_valve_events(gear, motion);
  EXPECT_FALSE(f.head_lead);
  EXPECT_FALSE(f.crank_lead);
}

// The port opens from the lap on and is wide open once the valve has
// travelled the port's width past the lap; the rest of its travel is
// over-travel. Lap 0.9, port 0.5; the valve's travel past the lap towards
// each port, from its extremes.
TEST_F(EventSearch, APortOpensNoWiderThanThePortAndTheRestIsOverTravel) {
  struct Case {
    const char* what;
    double most, least;  // the valve's extremes (inside admission: w)
    double head_port, head_over, crank_port, crank_over;
  };
  const Case cases[] = {
      {"inside the ports", 1.2, -1.3, 0.3, 0, 0.4, 0},
      {"past the head port", 1.7, -1.3, 0.5, 0.3, 0.4, 0},
      {"exactly to full port", 1.4, -1.4, 0.5, 0, 0.5, 0},
      {"past both", 2.0, -2.5, 0.5, 0.6, 0.5, 1.1},
      {"never past the lap", 0.6, -0.2, 0, 0, 0, 0},
  };
  gear.steam_lap = 0.9;
  gear.port_width = 0.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill([&](int i) { return i == 30 ? c.most : (i == 120 ? c.least : 0.0); });
    const ValveEventFigures f = compute_valve_events(gear, motion);
    ASSERT_TRUE(f.head_port_opening && f.head_over_travel && f.crank_port_opening && f.crank_over_travel);
    EXPECT_NEAR(*f.head_port_opening, c.head_port, 1e-12);
    EXPECT_NEAR(*f.head_over_travel, c.head_over, 1e-12);
    EXPECT_NEAR(*f.crank_port_opening, c.crank_port, 1e-12);
    EXPECT_NEAR(*f.crank_over_travel, c.crank_over, 1e-12);
    // The summary's figure keeps the whole travel past the lap.
    EXPECT_NEAR(*f.head_opening, c.most - 0.9, 1e-12);
  }
  // A port of no width, or none that is a number: nothing to give.
  for (double port : {0.0, -0.5, std::nan("")}) {
    gear.port_width = port;
    const ValveEventFigures f = compute_valve_events(gear, motion);
    EXPECT_FALSE(f.head_port_opening || f.head_over_travel || f.crank_port_opening || f.crank_over_travel)
        << port;
    EXPECT_TRUE(f.head_opening);
  }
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
