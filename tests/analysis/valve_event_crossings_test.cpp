// The valve events against crossings known in closed form: a harmonic valve
// against a harmonic piston, w = A sin(theta + delta) and p = R cos(theta),
// crosses the level c at theta = asin(c / A) - delta rising and at
// pi - asin(c / A) - delta falling. The phase delta is chosen in each case
// to put one event where a search is easily got wrong: between the first
// two crank positions, in the last step through entry 180, and a few
// degrees before and after a dead centre. Every slot is then checked
// against its closed-form crossing, and the leads and openings against
// their closed forms too.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "analysis/valve_events.h"
#include "model/core/angles.h"
#include "model/core/model_core.h"

namespace {

constexpr double crank_radius = 8;
constexpr double travel = 3;  // the valve's travel either side of mid position
constexpr double steam_lap = 1;
constexpr double exhaust_lap = 0.5;

// Linear interpolation over a 2-degree step of these curves misses the
// true crossing's piston displacement by less than this (an estimate of
// the second-order error for laps within a third of the travel, doubled).
constexpr double piston_tolerance = 0.002;

struct Slot {
  ValveEventSlot slot;
  double level;  // of w, the valve counted positive where it opens the head end to steam
  bool rising;
  bool head_end;
};

constexpr Slot slots[] = {
    {head_compression, -exhaust_lap, true, true},   {head_admission, steam_lap, true, true},
    {head_cut_off, steam_lap, false, true},         {head_exhaust, -exhaust_lap, false, true},
    {crank_compression, exhaust_lap, false, false}, {crank_admission, -steam_lap, false, false},
    {crank_cut_off, -steam_lap, true, false},       {crank_exhaust, exhaust_lap, true, false},
};

const Slot& slot_rule(ValveEventSlot s) {
  for (const Slot& r : slots)
    if (r.slot == s) return r;
  throw std::logic_error("no such slot");
}

// The crank angle (radians, 0..2pi) at which w crosses the slot's level.
double crossing_angle(const Slot& r, double delta) {
  const double base = std::asin(r.level / travel);
  const double phase = r.rising ? base : pi - base;
  return std::fmod(phase - delta + 8 * pi, 2 * pi);
}

// The phase that puts this slot's crossing at this crank angle.
double phase_for(const Slot& r, double angle) {
  const double base = std::asin(r.level / travel);
  return (r.rising ? base : pi - base) - angle;
}

double closed_form_percent(const Slot& r, double piston) {
  const double from_head = (crank_radius - piston) / (2 * crank_radius) * 100;
  return r.head_end ? from_head : 100 - from_head;
}

struct Case {
  const char* what;
  ValveEventSlot slot;
  double angle_deg;  // where the case puts that slot's crossing
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const Case cases[] = {
    {"head admission between the first two positions", head_admission, 0.7},
    {"head admission in the last step, through entry 180", head_admission, 359.3},
    {"head admission 5 degrees before its dead centre", head_admission, 355},
    {"head admission 3 degrees after its dead centre", head_admission, 3},
    {"head cut-off between the first two positions", head_cut_off, 1.3},
    {"crank-end admission 5 degrees before its dead centre", crank_admission, 175},
    {"crank-end admission 3 degrees after its dead centre", crank_admission, 183},
    {"crank-end exhaust between the first two positions", crank_exhaust, 0.4},
    {"crank-end exhaust in the last step, through entry 180", crank_exhaust, 358.9},
};

class ClosedFormCrossings : public ::testing::TestWithParam<std::tuple<Case, int>> {};

TEST_P(ClosedFormCrossings, EverySlotIsWhereTheHarmonicCrossesItsLap) {
  const Case& c = std::get<0>(GetParam());
  const int16_t s = static_cast<int16_t>(std::get<1>(GetParam()));
  GearModel gear;
  gear.crank_radius = crank_radius;
  gear.steam_lap = steam_lap;
  gear.exhaust_lap = exhaust_lap;
  gear.admission = s;

  const double delta = phase_for(slot_rule(c.slot), c.angle_deg * pi / 180);
  MotionTable m{};
  for (int i = 0; i <= crank_positions; ++i) {
    const double theta = (i % crank_positions) * pi / 90;
    m.valve_motion[i] = s * travel * std::sin(theta + delta);
    m.piston_motion[i] = crank_radius * std::cos(theta);
  }
  ASSERT_NEAR(crossing_angle(slot_rule(c.slot), delta), std::fmod(c.angle_deg * pi / 180, 2 * pi), 1e-12);

  std::array<double, event_slot_count> piston{};
  const std::array<bool, event_slot_count> found = find_valve_events(gear, m, piston);
  const ValveEventFigures figures = compute_valve_events(gear, m);
  for (const Slot& r : slots) {
    SCOPED_TRACE("slot " + std::to_string(r.slot));
    const double expected_piston = crank_radius * std::cos(crossing_angle(r, delta));
    ASSERT_TRUE(found[r.slot]) << "the crossing at " << crossing_angle(r, delta) * 180 / pi << " degrees was not found";
    EXPECT_NEAR(piston[r.slot], expected_piston, piston_tolerance);
    ASSERT_TRUE(figures.percent[r.slot]) << "the summary would show a dash";
    EXPECT_NEAR(*figures.percent[r.slot], closed_form_percent(r, expected_piston),
                piston_tolerance / (2 * crank_radius) * 100);
    EXPECT_GE(*figures.percent[r.slot], 0);
  }

  // The leads at the two dead centres: with the piston at +R (theta 0) w is
  // A sin(delta), towards the head port when positive; at -R (theta pi) it
  // is -A sin(delta), towards the crank port when that is negative. So each
  // port stands A sin(delta) - L open on its own dead centre, negative
  // (still closed) where the phase puts the valve on the other side. The
  // openings: the travel less the lap, to within the 1 degree by which the
  // table can miss the crest.
  const double lead = travel * std::sin(delta) - steam_lap;
  ASSERT_TRUE(figures.head_lead && figures.crank_lead);
  EXPECT_NEAR(*figures.head_lead, lead, 1e-12);
  EXPECT_NEAR(*figures.crank_lead, lead, 1e-12);
  const double crest_miss = travel * (1 - std::cos(pi / 180));
  ASSERT_TRUE(figures.head_opening && figures.crank_opening);
  EXPECT_NEAR(*figures.head_opening, travel - steam_lap - crest_miss / 2, crest_miss / 2 + 1e-12);
  EXPECT_NEAR(*figures.crank_opening, travel - steam_lap - crest_miss / 2, crest_miss / 2 + 1e-12);
}

INSTANTIATE_TEST_SUITE_P(BothAdmissions, ClosedFormCrossings,
                         ::testing::Combine(::testing::ValuesIn(cases), ::testing::Values(1, -1)),
                         [](const ::testing::TestParamInfo<std::tuple<Case, int>>& param) {
                           std::string name;
                           bool word_start = true;
                           for (const char* p = std::get<0>(param.param).what; *p != 0; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) {
                               name += word_start ? static_cast<char>(std::toupper(*p)) : *p;
                               word_start = false;
                             } else {
                               word_start = true;
                             }
                           }
                           return name + (std::get<1>(param.param) > 0 ? "_Inside" : "_Outside");
                         });

}  // namespace
