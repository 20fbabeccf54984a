// The valve diagrams' figures against the notching table's and against the
// physics of the gear:
// - each event's crank angle, read off the polar diagram, and the same
//   event's percentage of stroke in the notching table, turned back into a
//   crank angle by the crank and connecting rod, agree within the crank
//   step on the sample engines (inside and outside admission, with and
//   without a reversing rocker, forward and back gear);
// - at each end's dead centre the crank points along the line of stroke
//   and the valve stands the lap and the lead from mid position;
// - each port is open to steam exactly from its admission to its cut-off,
//   as wide as the table's port opening at the most;
// - on a valve moving harmonically the crossings, the rays and the
//   harmonic circle are those of the closed form;
// - a setting that locks gives the table's lock and nothing else.
#include "analysis/valve_diagram_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/gear_trial.h"
#include "analysis/notching_settings.h"
#include "analysis/notching_table.h"
#include "examples/sample_engines.h"
#include "model/core/angles.h"
#include "support/sample_gears.h"

namespace {

struct Engine {
  const char* name;
  GearModel gear;
  double equal_lead_deg;
};

// Inside admission direct (the two large samples), outside admission
// through a reversing rocker (the slide-valve sample), and a gear in round
// figures with outside admission and no rocker: the head-end dead centre
// falls at crank 0 for the first two and at crank 180 for the last.
std::vector<Engine> engines() {
  return {{"5-inch gauge", sample_engines::five_inch_gauge(), 15},
          {"18 by 26 express", sample_engines::express_18x26(), 0},
          {"3 1/2-inch gauge, slide valves", sample_engines::slide_valve_3half(), -10},
          {"round figures, outside admission", sample_gears::round_figures(), 5}};
}

// What the table and the diagrams are made from: mid-gear and the valve
// reference as a pass finds them.
NotchingInput input_of(const Engine& e) {
  auto work = std::make_unique<SweepResult>();
  GearTrial trial;
  try_gear(e.gear, e.equal_lead_deg, *work, trial);
  EXPECT_TRUE(trial.ok()) << e.name;
  return trial.input;
}

// The piston's displacement with the crank phi from the head-end dead
// centre (either way round): the crank pin at R (cos phi, sin phi) with
// the head-end dead centre towards the cylinder, the rod reaching the line
// of stroke.
double piston_at(const GearModel& g, double phi) {
  const double R = g.crank_radius, L = g.conrod_length;
  return R * std::cos(phi) + std::sqrt(L * L - R * R * std::sin(phi) * std::sin(phi)) - L;
}

// The crank angle from the head-end dead centre, 0 to 180 degrees, at
// which the piston stands at p (it falls steadily from +R to -R there).
double half_turn_angle_deg(const GearModel& g, double p) {
  double lo = 0, hi = pi;
  for (int k = 0; k < 200; ++k) {
    const double mid = (lo + hi) / 2;
    (piston_at(g, mid) > p ? lo : hi) = mid;
  }
  return degrees_from_radians((lo + hi) / 2);
}

// The crank angle, from the head-end dead centre in the way the crank
// turns, at which the table's percentage of stroke stands on the stroke
// the event belongs to: a port is cut off, and exhausts, while the piston
// moves away from its end, and compresses while it comes back; admission
// comes before the dead centre when the port is open there (a positive
// lead) and after it otherwise.
double angle_from_table_deg(const GearModel& g, int slot, double percent, const ValveEventFigures& f) {
  const bool head = slot < 4;
  const double from_head = head ? percent : 100 - percent;
  const double phi = half_turn_angle_deg(g, g.crank_radius - 2 * g.crank_radius * from_head / 100);
  // Away from the head end: 0..180 from its dead centre; towards it: 180..360.
  bool towards_head = false;
  switch (slot) {
    case head_cut_off:
    case head_exhaust: towards_head = false; break;
    case head_compression: towards_head = true; break;
    case head_admission: towards_head = f.head_lead.value_or(0) >= 0; break;
    case crank_cut_off:
    case crank_exhaust: towards_head = true; break;
    case crank_compression: towards_head = false; break;
    case crank_admission: towards_head = !(f.crank_lead.value_or(0) >= 0); break;
    default: break;
  }
  return towards_head ? 360 - phi : phi;
}

double within_turn(double deg) {
  const double r = std::fmod(deg, 360.0);
  return r < 0 ? r + 360 : r;
}

// The distance between two crank angles round the circle.
double apart_deg(double a, double b) {
  const double d = within_turn(a - b);
  return std::min(d, 360 - d);
}

TEST(ValveDiagramData, EventAnglesAndTheTablesPercentagesAreTheSameCrossings) {
  double widest = 0;
  int events = 0;
  for (const Engine& e : engines()) {
    SCOPED_TRACE(e.name);
    const NotchingInput input = input_of(e);
    std::vector<NotchingSetting> settings;
    notching_settings({-25, 25, 5}, std::nullopt, settings);
    NotchingWorkspace workspace(2);
    std::vector<NotchingRow> rows;
    compute_notching_table(input, settings, workspace, rows);
    std::vector<ValveDiagram> diagrams;
    compute_valve_diagrams(input, settings, diagrams);
    ASSERT_EQ(diagrams.size(), rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
      SCOPED_TRACE("setting " + std::to_string(rows[k].setting.angle_deg));
      const ValveDiagram& d = diagrams[k];
      ASSERT_TRUE(rows[k].assembled());
      ASSERT_TRUE(d.assembled());
      EXPECT_EQ(d.direction, rows[k].direction);
      // The table's own figures, to the bit.
      EXPECT_EQ(d.events, rows[k].events);
      ASSERT_TRUE(d.dead_centres);
      const double head_dead_centre_deg = 2.0 * d.dead_centres->head;
      for (int j = 0; j < event_slot_count; ++j) {
        SCOPED_TRACE("slot " + std::to_string(j));
        ASSERT_EQ(d.crossings[j].has_value(), d.events.percent[j].has_value());
        if (!d.crossings[j]) continue;
        const double polar = within_turn(d.crossings[j]->crank_deg - head_dead_centre_deg);
        const double table = angle_from_table_deg(e.gear, j, *d.events.percent[j], d.events);
        EXPECT_LE(apart_deg(polar, table), 2.0) << "polar " << polar << ", from the table " << table;
        widest = std::max(widest, apart_deg(polar, table));
        ++events;
        // The event stands on its lap circle.
        const bool steam = j == head_admission || j == head_cut_off || j == crank_admission || j == crank_cut_off;
        EXPECT_DOUBLE_EQ(d.crossings[j]->radius, std::fabs(steam ? e.gear.steam_lap : e.gear.exhaust_lap));
      }
    }
  }
  EXPECT_GT(events, 300);
  std::printf("polar crank angles against the table's events: %d events, at most %.4f deg apart\n", events, widest);
}

TEST(ValveDiagramData, AtEachDeadCentreTheCrankLiesOnTheLineOfStrokeAndTheValveALapAndALeadOut) {
  for (const Engine& e : engines()) {
    SCOPED_TRACE(e.name);
    const NotchingInput input = input_of(e);
    auto work = std::make_unique<SweepResult>();
    for (double deg : {-20.0, 0.0, 12.5, 25.0}) {
      SCOPED_TRACE(deg);
      const NotchingSetting setting{deg, radians_from_degrees(deg), false};
      const ValveDiagram d = compute_valve_diagram(input, setting, *work);
      ASSERT_TRUE(d.assembled());
      ASSERT_TRUE(d.dead_centres);
      const int head = d.dead_centres->head, crank = d.dead_centres->crank;
      EXPECT_EQ(std::abs(head - crank), 90);
      EXPECT_NEAR(d.piston[head], e.gear.crank_radius, 1e-9 * e.gear.crank_radius);
      // The crank pin towards the cylinder at the head end's dead centre,
      // away from it at the crank end's.
      EXPECT_NEAR(d.ray_deg[head], 0, 1e-9);
      EXPECT_NEAR(std::fabs(d.ray_deg[crank]), 180, 1e-9);
      // The polar curve there: the lap and the lead from the centre, on the
      // head end's side of mid position for the head end.
      const double s = e.gear.admission;
      EXPECT_NEAR(s * d.valve[head], e.gear.steam_lap + *d.events.head_lead, 1e-12);
      EXPECT_NEAR(-s * d.valve[crank], e.gear.steam_lap + *d.events.crank_lead, 1e-12);
      EXPECT_NEAR(std::hypot(d.polar_x(head), d.polar_y(head)), std::fabs(d.valve[head]), 1e-12);
      // Two degrees a position; in forward gear clockwise as drawn with
      // the cylinder to the right, in back gear the other way round.
      const double turned = std::remainder(d.ray_deg[1] - d.ray_deg[0], 360.0);
      EXPECT_NEAR(std::fabs(turned), 2, 1e-9);
      EXPECT_EQ(turned > 0 ? 1 : -1, d.turn);
      EXPECT_EQ(d.turn, -d.direction);
    }
  }
}

TEST(ValveDiagramData, EachPortIsOpenToSteamFromItsAdmissionToItsCutOff) {
  for (const Engine& e : engines()) {
    SCOPED_TRACE(e.name);
    const NotchingInput input = input_of(e);
    auto work = std::make_unique<SweepResult>();
    for (double deg : {-25.0, -10.0, 0.0, 10.0, 25.0}) {
      SCOPED_TRACE(deg);
      const ValveDiagram d = compute_valve_diagram(input, {deg, radians_from_degrees(deg), false}, *work);
      ASSERT_TRUE(d.assembled());
      ASSERT_TRUE(d.openings_known);
      for (const auto& [head, admission, cut_off] :
           {std::tuple{true, head_admission, head_cut_off}, std::tuple{false, crank_admission, crank_cut_off}}) {
        SCOPED_TRACE(head ? "head end" : "crank end");
        const auto& opening = head ? d.head_opening : d.crank_opening;
        ASSERT_TRUE(d.crossings[admission] && d.crossings[cut_off]);
        const double from = d.crossings[admission]->crank_deg;
        const double open_for = within_turn(d.crossings[cut_off]->crank_deg - from);
        double widest = 0;
        for (int i = 0; i < crank_positions; ++i) {
          const double since = within_turn(2.0 * i - from);
          EXPECT_EQ(opening[i] > 0, since < open_for) << "crank " << 2 * i;
          EXPECT_LE(opening[i], e.gear.port_width);
          widest = std::max(widest, opening[i]);
        }
        EXPECT_DOUBLE_EQ(widest, *(head ? d.events.head_port_opening : d.events.crank_port_opening));
      }
    }
  }
}

// w = A cos(theta - theta0) against a piston on a rod of this gear, the
// head-end dead centre at crank 0 or 180 as the crank is set against the
// eccentrics, the crank turning clockwise in the model plane.
MotionTable harmonic_motion(const GearModel& g, double half_travel, double theta0_deg, int head_dead_centre) {
  MotionTable m;
  for (int i = 0; i <= crank_positions; ++i) {
    const int k = i % crank_positions;
    const double theta = radians_from_degrees(2.0 * k);
    const double phi = theta - radians_from_degrees(2.0 * head_dead_centre);
    m.valve_motion[i] = g.admission * half_travel * std::cos(theta - radians_from_degrees(theta0_deg));
    m.piston_motion[i] = k == head_dead_centre ? g.crank_radius
                         : std::abs(k - head_dead_centre) == 90 ? -g.crank_radius
                                                                : piston_at(g, phi);
    m.joint_x[i][crank_pin] = g.crank_radius * std::cos(phi);
    m.joint_y[i][crank_pin] = -g.crank_radius * std::sin(phi);
  }
  return m;
}

TEST(ValveDiagramData, AHarmonicValveGivesTheClosedFormsCrossingsAndCircle) {
  struct Case {
    int16_t admission;
    int head_dead_centre;
    double advance_deg;
  };
  for (const Case& c : {Case{1, 0, 25}, Case{-1, 0, 10}, Case{1, 90, 32.5}, Case{-1, 90, -5}}) {
    SCOPED_TRACE("admission " + std::to_string(c.admission) + ", head dead centre at " +
                 std::to_string(2 * c.head_dead_centre) + ", advance " + std::to_string(c.advance_deg));
    GearModel g = sample_gears::round_figures();
    g.admission = c.admission;
    const double A = 2.5;
    const double theta0 = 2.0 * c.head_dead_centre + 90 - c.advance_deg;
    const ValveDiagram d = valve_diagram_of(g, harmonic_motion(g, A, theta0, c.head_dead_centre));
    ASSERT_TRUE(d.harmonic);
    EXPECT_NEAR(d.harmonic->half_travel, A, 1e-12);
    EXPECT_NEAR(d.harmonic->advance_deg, c.advance_deg, 1e-9);
    EXPECT_EQ(d.turn, -1);
    // The head end's circle has its diameter along the crank at theta0.
    EXPECT_LT(apart_deg(d.harmonic->diameter_ray_deg, 2.0 * c.head_dead_centre - theta0), 1e-9);

    // w crosses the level l rising at theta0 - acos(l / A), falling at
    // theta0 + acos(l / A); linear interpolation over 2 degrees of so
    // gentle a curve misses by far less than a hundredth of a degree.
    struct Crossing {
      int slot;
      double level;
      bool rising;
    };
    const double L = g.steam_lap, E = g.exhaust_lap;
    const Crossing crossings[] = {{head_compression, -E, true}, {head_admission, L, true},
                                  {head_cut_off, L, false},     {head_exhaust, -E, false},
                                  {crank_compression, E, false}, {crank_admission, -L, false},
                                  {crank_cut_off, -L, true},    {crank_exhaust, E, true}};
    for (const Crossing& x : crossings) {
      SCOPED_TRACE("slot " + std::to_string(x.slot));
      const double off = degrees_from_radians(std::acos(x.level / A));
      const double expected = within_turn(x.rising ? theta0 - off : theta0 + off);
      ASSERT_TRUE(d.crossings[x.slot]);
      EXPECT_LT(apart_deg(d.crossings[x.slot]->crank_deg, expected), 0.01);
      // The crank's direction there, clockwise from the head-end dead centre.
      EXPECT_LT(apart_deg(-d.crossings[x.slot]->ray_deg, expected - 2.0 * c.head_dead_centre), 0.01);
    }
  }
}

TEST(ValveDiagramData, ASettingThatLocksGivesTheTablesLockAndNothingElse) {
  // The 5-inch gauge gear with a short hanger on a weighshaft beyond the
  // link locks partway round 20 degrees below mid-gear.
  GearModel g = sample_engines::five_inch_gauge();
  g.hanger_length = 1.0;
  g.weighshaft_dx = 8.0;
  const MidGear mid = find_mid_gear_angle(g);
  ASSERT_EQ(mid.fault, AssemblyFault::none);
  const NotchingInput input{g, mid.angle, 0};
  const NotchingSetting setting{20, radians_from_degrees(20), false};
  const NotchingRow row = compute_notching_row(input, setting);
  ASSERT_FALSE(row.assembled());
  auto work = std::make_unique<SweepResult>();
  const ValveDiagram d = compute_valve_diagram(input, setting, *work);
  ASSERT_FALSE(d.assembled());
  EXPECT_EQ(d.lock->fault, row.lock->fault);
  EXPECT_EQ(d.lock->crank_angle_deg, row.lock->crank_angle_deg);
  EXPECT_EQ(d.setting.angle_deg, 20);
  EXPECT_FALSE(d.harmonic);
  EXPECT_FALSE(d.openings_known);
  for (const auto& c : d.crossings) EXPECT_FALSE(c);
  const std::vector<ValveDiagram> only_locked{d};
  EXPECT_EQ(diagram_extents(only_locked).valve, 0);
}

}  // namespace
