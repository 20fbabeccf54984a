// The figures published for the sample engines (the README's table and the
// notes in examples/sample_engines.h and support/sample_gears.h) checked
// against the gear solved a second way (support/independent_gear.h), with
// the events found on the continuous motion rather than the table; and the
// summary's figures of the program's own sweeps, and the link figures of a
// notching row, against those; each end's lead read on its own dead centre
// in every arrangement of admission and rocker; the port openings and
// over-travels of the samples as worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "analysis/notching_table.h"
#include "analysis/valve_events.h"
#include "examples/sample_engines.h"
#include "model/core/angles.h"
#include "model/mid_gear.h"
#include "model/motion_sweep.h"
#include "model/pass_solution.h"
#include "support/independent_gear.h"
#include "support/test_support.h"

namespace {

using independent_gear::Events;
using independent_gear::Sweep;

Sweep solved(const GearModel& g, double arm_deg) {
  Sweep s = independent_gear::sweep(g, arm_deg);
  EXPECT_TRUE(s.solved) << s.failure;
  return s;
}

// A figure as published, to the digits published: "0.8 degrees" is 0.75 up
// to 0.85, "about 4 mm" 3.5 up to 4.5.
::testing::AssertionResult rounds_to(double value, double published, double last_digit) {
  if (std::fabs(value - published) < last_digit / 2) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << value << " is not " << published << " to the last digit given";
}

::testing::AssertionResult within(std::optional<double> value, double low, double high) {
  if (!value) return ::testing::AssertionFailure() << "no such event";
  if (*value >= low && *value <= high) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << *value << " is outside " << low << " to " << high;
}

struct FullGear {
  double cut_off_low, cut_off_high;  // both ends, whole per cent as published
  double lead_low, lead_high;
};

// Cut-off and lead at 20 degrees either side of mid-gear, each the
// equal-lead setting of its own pass.
void expect_full_gear(const GearModel& g, const FullGear& want) {
  for (double arm : {-20.0, 20.0}) {
    SCOPED_TRACE("lifting arm at " + std::to_string(arm));
    const Sweep s = solved(g, arm);
    if (!s.solved) return;
    const Events e = independent_gear::events(g, s);
    for (int end : {0, 1}) {
      SCOPED_TRACE(end == 0 ? "head end" : "crank end");
      ASSERT_TRUE(e.cut_off[end]);
      EXPECT_TRUE(within(std::round(*e.cut_off[end]), want.cut_off_low, want.cut_off_high));
      EXPECT_TRUE(within(e.lead[end], want.lead_low, want.lead_high));
    }
  }
}

TEST(SampleEngineFigures, Gauge5inch) {
  const GearModel g = sample_engines::five_inch_gauge();
  const std::optional<double> mid = independent_gear::mid_gear_angle(g);
  ASSERT_TRUE(mid);
  EXPECT_TRUE(rounds_to(*mid * 180 / pi, 0.8, 0.1)) << "mid-gear below the horizontal, degrees";
  // 78 to 80 % cut-off, a lead of 0.020 to 0.026, the valve over-running
  // the port: the whole port open, and travel to spare.
  expect_full_gear(g, {78, 80, 0.0195, 0.0265});
  for (double arm : {-20.0, 20.0}) {
    const Events e = independent_gear::events(g, solved(g, arm));
    for (int end : {0, 1}) {
      EXPECT_GT(e.opening[end], g.port_width) << arm;
      EXPECT_EQ(e.port_opening[end], g.port_width) << arm;
      EXPECT_GT(e.over_travel[end], 0) << arm;
    }
  }
  // At mid-gear the lead is about 0.076.
  const Events middle = independent_gear::events(g, solved(g, 0));
  EXPECT_TRUE(rounds_to(middle.lead[0], 0.076, 0.001));
  EXPECT_TRUE(rounds_to(middle.lead[1], 0.076, 0.001));
}

TEST(SampleEngineFigures, Express18x26mm) {
  const GearModel g = sample_engines::express_18x26();
  const std::optional<double> mid = independent_gear::mid_gear_angle(g);
  ASSERT_TRUE(mid);
  EXPECT_TRUE(rounds_to(*mid * 180 / pi, 1.7, 0.1)) << "mid-gear below the horizontal, degrees";
  // 83 to 85 % cut-off with a lead of about 4 mm, about 9 mm at mid-gear.
  expect_full_gear(g, {83, 85, 3.5, 4.5});
  const Events middle = independent_gear::events(g, solved(g, 0));
  EXPECT_TRUE(rounds_to(middle.lead[0], 9, 1));
  EXPECT_TRUE(rounds_to(middle.lead[1], 9, 1));
}

// Slide valves through a reversing rocker of equal arms give the events of
// a piston valve driven straight from the die.
TEST(SampleEngineFigures, Slide3half) {
  const GearModel g = sample_engines::slide_valve_3half();
  const std::optional<double> mid = independent_gear::mid_gear_angle(g);
  ASSERT_TRUE(mid);
  EXPECT_TRUE(rounds_to(*mid * 180 / pi, 0.3, 0.1)) << "mid-gear below the horizontal, degrees";
  GearModel piston_valve = g;
  piston_valve.admission = 1;
  piston_valve.rocker_type = 0;
  for (double arm : {-20.0, 0.0, 20.0}) {
    SCOPED_TRACE(arm);
    const Events slide = independent_gear::events(g, solved(g, arm));
    const Events direct = independent_gear::events(piston_valve, solved(piston_valve, arm));
    for (int end : {0, 1}) {
      for (const auto& [a, b] : {std::pair{slide.admission[end], direct.admission[end]},
                                 {slide.cut_off[end], direct.cut_off[end]},
                                 {slide.release[end], direct.release[end]},
                                 {slide.compression[end], direct.compression[end]}}) {
        ASSERT_TRUE(a && b);
        EXPECT_NEAR(*a, *b, 1e-6);
      }
      EXPECT_NEAR(slide.lead[end], direct.lead[end], 1e-9);
      EXPECT_NEAR(slide.opening[end], direct.opening[end], 1e-9);
    }
  }
}

// The summary of the program's own pass at a setting reads what the
// independent solution gives: each event within the error of interpolating
// over one 2-degree step, the leads and openings (taken at table positions)
// to rounding.
TEST(SampleEngineFigures, TheSummaryOfEachPassReadsTheIndependentFigures) {
  struct Engine {
    const char* name;
    GearModel gear;
  };
  const Engine engines[] = {{"Gauge5inch", sample_engines::five_inch_gauge()},
                            {"Express18x26mm", sample_engines::express_18x26()},
                            {"Slide3half", sample_engines::slide_valve_3half()}};
  test_support::TempDir dir;
  test_support::start_headless();
  for (const Engine& engine : engines) {
    for (double arm : {-20.0, -7.5, 0.0, 12.5, 20.0}) {
      SCOPED_TRACE(std::string(engine.name) + " at " + std::to_string(arm));
      const Sweep s = solved(engine.gear, arm);
      if (!s.solved) continue;
      const Events want = independent_gear::events(engine.gear, s);

      GearModel gear = engine.gear;
      PassSolution pass;
      pass.mid_gear_angle = find_mid_gear(gear);
      pass.lifting_arm_angle = arm * pi / 180;
      run_motion_sweep(pass, gear, arm < 0 ? -1 : 1);
      compute_equal_lead_offset(pass);
      write_results_file(pass, engine.name);
      close_motion_cycle(pass);
      const ValveEventFigures got = compute_valve_events(gear, pass.motion);

      const double scale = engine.gear.crank_radius;
      const struct {
        ValveEventSlot slot;
        std::optional<double> percent;
      } events[] = {
          {head_admission, want.admission[0]},  {head_cut_off, want.cut_off[0]},
          {head_exhaust, want.release[0]},      {head_compression, want.compression[0]},
          {crank_admission, want.admission[1]}, {crank_cut_off, want.cut_off[1]},
          {crank_exhaust, want.release[1]},     {crank_compression, want.compression[1]},
      };
      for (const auto& e : events) {
        SCOPED_TRACE("slot " + std::to_string(e.slot));
        ASSERT_EQ(got.percent[e.slot].has_value(), e.percent.has_value());
        if (e.percent) {
          EXPECT_NEAR(*got.percent[e.slot], *e.percent, 0.02);
        }
      }
      ASSERT_TRUE(got.head_lead && got.crank_lead && got.head_opening && got.crank_opening);
      EXPECT_NEAR(*got.head_lead, want.lead[0], 1e-7 * scale);
      EXPECT_NEAR(*got.crank_lead, want.lead[1], 1e-7 * scale);
      EXPECT_NEAR(*got.head_opening, want.opening[0], 1e-7 * scale);
      EXPECT_NEAR(*got.crank_opening, want.opening[1], 1e-7 * scale);
      ASSERT_TRUE(got.head_port_opening && got.crank_port_opening && got.head_over_travel &&
                  got.crank_over_travel);
      EXPECT_NEAR(*got.head_port_opening, want.port_opening[0], 1e-7 * scale);
      EXPECT_NEAR(*got.crank_port_opening, want.port_opening[1], 1e-7 * scale);
      EXPECT_NEAR(*got.head_over_travel, want.over_travel[0], 1e-7 * scale);
      EXPECT_NEAR(*got.crank_over_travel, want.over_travel[1], 1e-7 * scale);
    }
  }
}

// Each end's lead is how far that end's port stands open to steam with the
// piston on that end's own dead centre (+R the head end, -R the crank
// end), whichever way the crank is turned against the eccentrics: both
// admissions and every rocker, so both crank signs (admission x rocker).
// The valve reference is that of equal leads at mid-gear, read at 15
// degrees either way, where the two ends' leads differ, so an end given
// the other's figure shows. With the advance turned back to -20 degrees the
// valve stands on the exhaust side of the port at each dead centre: the
// port is still closed there by more than the lap, and the lead says so,
// negative, however far the valve is from mid position.
TEST(SampleEngineFigures, EachEndsLeadIsThePortOpeningOnItsOwnDeadCentre) {
  const GearModel base = sample_engines::five_inch_gauge();
  std::set<int> head_centre_positions;
  for (int16_t admission : {int16_t{1}, int16_t{-1}}) {
    for (int16_t rocker : {int16_t{0}, int16_t{1}, int16_t{-1}}) {
      for (double advance : {20.0, -20.0}) {
        GearModel g = base;
        g.admission = admission;
        g.rocker_type = rocker;
        g.rocker_ratio = rocker == 0 ? 1.0 : 1.25;
        g.advance_deg = advance;
        const MidGear mid = find_mid_gear_angle(g);
        ASSERT_EQ(mid.fault, AssemblyFault::none);
        const Sweep equal_at_mid = solved(g, 0);
        for (double arm : {-15.0, 15.0}) {
          SCOPED_TRACE("admission " + std::to_string(admission) + ", rocker " + std::to_string(rocker) +
                       ", advance " + std::to_string(advance) + ", arm at " + std::to_string(arm));
          const Sweep s = independent_gear::sweep(g, arm, equal_at_mid.reference);
          ASSERT_TRUE(s.solved) << s.failure;
          // The dead centres, where the piston is at +R and -R.
          const std::optional<int> head =
              independent_gear::position_with_piston_at(s, g.crank_radius, g.crank_radius);
          const std::optional<int> crank =
              independent_gear::position_with_piston_at(s, -g.crank_radius, g.crank_radius);
          ASSERT_TRUE(head && crank);
          head_centre_positions.insert(*head);
          // w: the valve counted towards opening the head port to steam.
          const double w_head = admission * (s.positions[static_cast<size_t>(*head)].valve - s.reference);
          const double w_crank = admission * (s.positions[static_cast<size_t>(*crank)].valve - s.reference);
          const double head_open = w_head - g.steam_lap;
          const double crank_open = -w_crank - g.steam_lap;

          const NotchingRow row =
              compute_notching_row({g, mid.angle, s.reference}, {arm, radians_from_degrees(arm), false});
          ASSERT_TRUE(row.assembled());
          ASSERT_TRUE(row.events.head_lead && row.events.crank_lead);
          EXPECT_NEAR(*row.events.head_lead, head_open, 1e-9);
          EXPECT_NEAR(*row.events.crank_lead, crank_open, 1e-9);
          if (advance > 0) {
            EXPECT_GT(head_open, 0);
            EXPECT_GT(crank_open, 0);
            EXPECT_GT(std::fabs(head_open - crank_open), 0.003) << "the ends would not tell a swap";
          } else {
            // The valve on the far side of mid position from the port.
            EXPECT_LT(w_head, 0);
            EXPECT_GT(w_crank, 0);
            EXPECT_LT(*row.events.head_lead, -g.steam_lap);
            EXPECT_LT(*row.events.crank_lead, -g.steam_lap);
          }
        }
      }
    }
  }
  // Both crank signs were met: the head-end dead centre at the start of the
  // turn and half a turn on.
  EXPECT_EQ(head_centre_positions, (std::set<int>{0, 90}));
}

// The port openings and over-travels of the sample engines, each pass at
// its own equal-lead setting, worked from the valve's greatest travel
// either way (the valve columns of --motion at that setting, w = admission
// x valve) less the steam lap: up to the port's width that opens the port,
// the rest is over-travel.
// - Gauge5inch at -25: w from -0.4936 to +0.5036; head 0.5036 - 0.1875 =
//   0.3161 past the lap, the 0.1875 port full and 0.1286 over; crank
//   0.4936 - 0.1875 = 0.3061, full and 0.1186 over.
// - Gauge5inch at 0 (mid-gear): w from -0.2635 to +0.2637, 0.0762 and
//   0.0760 past the lap, inside the port: no over-travel.
// - Express18x26mm at -25: w from -82.561 to +79.407 mm; head 79.407 - 25 =
//   54.407, the 38 mm port full and 16.407 over; crank 57.561, 19.561 over.
// - Slide3half at 15 (outside admission, w = -valve): valve from -0.2401
//   to +0.2577, w from -0.2577 to +0.2401; head 0.2401 - 0.125 = 0.1151,
//   inside the 0.125 port; crank 0.2577 - 0.125 = 0.1327, full and 0.0077
//   over.
TEST(SampleEngineFigures, PortOpeningAndOverTravelAsWorkedByHand) {
  struct Case {
    const char* name;
    GearModel gear;
    double arm;
    double port_opening[2], over_travel[2];  // head, crank; as worked above, to 3 decimals
  };
  const Case cases[] = {
      {"Gauge5inch", sample_engines::five_inch_gauge(), -25, {0.1875, 0.1875}, {0.129, 0.119}},
      {"Gauge5inch", sample_engines::five_inch_gauge(), 0, {0.076, 0.076}, {0, 0}},
      {"Express18x26mm", sample_engines::express_18x26(), -25, {38, 38}, {16.407, 19.561}},
      {"Slide3half", sample_engines::slide_valve_3half(), 15, {0.115, 0.125}, {0, 0.008}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.arm));
    const Sweep s = solved(c.gear, c.arm);
    if (!s.solved) continue;
    const MidGear mid = find_mid_gear_angle(c.gear);
    const NotchingRow row =
        compute_notching_row({c.gear, mid.angle, s.reference}, {c.arm, radians_from_degrees(c.arm), false});
    ASSERT_TRUE(row.assembled());
    const Events want = independent_gear::events(c.gear, s);
    const ValveEventFigures& got = row.events;
    const std::optional<double> port[2] = {got.head_port_opening, got.crank_port_opening};
    const std::optional<double> over[2] = {got.head_over_travel, got.crank_over_travel};
    for (int end : {0, 1}) {
      SCOPED_TRACE(end == 0 ? "head end" : "crank end");
      ASSERT_TRUE(port[end] && over[end]);
      EXPECT_LE(*port[end], c.gear.port_width);
      EXPECT_TRUE(rounds_to(*port[end], c.port_opening[end], 0.001));
      EXPECT_TRUE(rounds_to(*over[end], c.over_travel[end], 0.001));
      if (c.over_travel[end] == 0) {
        EXPECT_EQ(*over[end], 0);
      }
      EXPECT_NEAR(*port[end], want.port_opening[end], 1e-7 * c.gear.crank_radius);
      EXPECT_NEAR(*over[end], want.over_travel[end], 1e-7 * c.gear.crank_radius);
    }
  }
}

// The figures of a notching row that are not valve events, from the gear
// solved the other way: the die's place along the slot (its angle about
// the link's centre from the middle radius, towards the top pin, times the
// slot's radius) and its slip, the link's swing (the chord from the
// vertical is the middle radius from the horizontal, turned the other
// way), the valve's travel and the die deflection on dead centres.
TEST(SampleEngineFigures, ANotchingRowsLinkFiguresReadTheIndependentSolution) {
  const GearModel engines[] = {sample_engines::five_inch_gauge(), sample_engines::express_18x26(),
                               sample_engines::slide_valve_3half()};
  for (const GearModel& g : engines) {
    const MidGear mid = find_mid_gear_angle(g);
    ASSERT_EQ(mid.fault, AssemblyFault::none);
    const double e = g.ecc_rod_length;
    const double slot = e + g.pin_to_slot;
    const double to_chord = std::sqrt(e * e - g.pin_spacing * g.pin_spacing / 4);
    const double length_tol = 1e-9 * (e + g.pin_spacing);
    for (double arm : {-20.0, -7.5, 0.0, 12.5, 20.0}) {
      SCOPED_TRACE("crank radius " + std::to_string(g.crank_radius) + ", arm at " + std::to_string(arm));
      const Sweep s = solved(g, arm);
      if (!s.solved) continue;
      double place_lo = HUGE_VAL, place_hi = -HUGE_VAL, valve_lo = HUGE_VAL, valve_hi = -HUGE_VAL;
      double swing_lo = 0, swing_hi = 0;
      for (const independent_gear::Position& p : s.positions) {
        const double die_angle = std::atan2(0 - p.link.cy, p.die_x - p.link.cx);
        const double place = std::remainder(die_angle - p.link.beta, 2 * pi) * slot;
        place_lo = std::min(place_lo, place);
        place_hi = std::max(place_hi, place);
        valve_lo = std::min(valve_lo, p.valve);
        valve_hi = std::max(valve_hi, p.valve);
        swing_lo = std::min(swing_lo, -p.link.beta);
        swing_hi = std::max(swing_hi, -p.link.beta);
      }
      const independent_gear::LinkPlace& at_zero = s.positions[0].link;
      const double deflection = -slot * (at_zero.cy + to_chord * std::sin(at_zero.beta)) / e;

      const NotchingRow row =
          compute_notching_row({g, mid.angle, s.reference}, {arm, radians_from_degrees(arm), false});
      ASSERT_TRUE(row.assembled());
      ASSERT_TRUE(row.die_slip);
      EXPECT_NEAR(*row.die_slip, place_hi - place_lo, length_tol);
      EXPECT_NEAR(row.link_angle_min, swing_lo, 1e-9);
      EXPECT_NEAR(row.link_angle_max, swing_hi, 1e-9);
      EXPECT_NEAR(row.valve_travel, valve_hi - valve_lo, length_tol);
      EXPECT_NEAR(row.die_deflection, deflection, length_tol);
      // The die does run in the slot here, so the slip is a figure to check.
      EXPECT_GT(place_hi - place_lo, 100 * length_tol);
    }
  }
}

}  // namespace
