#include "analysis/valve_events.h"

#include <cmath>

namespace {

// One threshold crossing: where a * valve + b changes sign from positive to
// negative, i.e. the valve passes -a * b. Factors of the admission s and
// offsets of the steam lap L and exhaust lap E, slot by slot.
struct SlotRule {
  int a_sign;       // a = a_sign * s
  int b_sign;       // b = b_sign * (L or E)
  bool uses_steam;  // L when true, E otherwise
};

constexpr std::array<SlotRule, event_slot_count> slot_rules{{
    {-1, -1, false},  // head compression: w rises through -E
    {-1, +1, true},   // head admission: w rises through +L
    {+1, -1, true},   // head cut-off: w falls through +L
    {+1, +1, false},  // head exhaust: w falls through -E
    {+1, -1, false},  // crank compression: w falls through +E
    {+1, +1, true},   // crank admission: w falls through -L
    {-1, -1, true},   // crank cut-off: w rises through -L
    {-1, +1, false},  // crank exhaust: w rises through +E
}};

std::optional<double> if_finite(double value) {
  if (std::isfinite(value)) return value;
  return std::nullopt;
}

}  // namespace

std::array<bool, event_slot_count> find_valve_events(const GearModel& gear, const MotionTable& motion,
                                                     std::array<double, event_slot_count>& event_piston) {
  std::array<bool, event_slot_count> found{};
  const int s = gear.admission;
  if (s != 1 && s != -1) return found;
  const auto& valve = motion.valve_motion;
  const auto& piston = motion.piston_motion;

  for (int j = 0; j < event_slot_count; ++j) {
    const SlotRule& rule = slot_rules[j];
    const double a = rule.a_sign * s;
    const double b = rule.b_sign * (rule.uses_steam ? gear.steam_lap : gear.exhaust_lap);
    for (int i = 0; i < crank_positions; ++i) {
      // Strictly on opposite sides and moving the right way: a value equal
      // to the threshold is on neither side, and the denominator below can
      // never be zero.
      if (a * valve[i + 1] + b < 0 && a * valve[i] + b > 0 && a * (valve[i + 1] - valve[i]) < 0) {
        const double crossing = -a * b;
        event_piston[j] =
            piston[i] + (crossing - valve[i]) * (piston[i + 1] - piston[i]) / (valve[i + 1] - valve[i]);
        found[j] = true;
        break;
      }
    }
  }
  return found;
}

void valve_extremes(const MotionTable& motion, double& max, double& min) {
  const auto& valve = motion.valve_motion;
  for (int i = 0; i < crank_positions; ++i) {
    if (valve[i] > max) max = valve[i];
    if (valve[i] < min) min = valve[i];
  }
}

std::optional<double> event_percent(int slot, double piston, double crank_radius) {
  const double R = crank_radius;
  if (R == 0) return std::nullopt;
  const double from_head = ((R - piston) * 100 / R) / 2;
  return if_finite(slot < 4 ? from_head : 100 - from_head);
}

ValveEventFigures compute_valve_events(const GearModel& gear, const MotionTable& motion) {
  ValveEventFigures figures;
  const double L = gear.steam_lap;
  const auto& valve = motion.valve_motion;

  std::array<double, event_slot_count> event_piston{};
  const std::array<bool, event_slot_count> found = find_valve_events(gear, motion, event_piston);
  for (int j = 0; j < event_slot_count; ++j)
    if (found[j]) figures.percent[j] = event_percent(j, event_piston[j], gear.crank_radius);

  // The valve's distance from mid position at the two dead centres (crank
  // positions 180 and 0 degrees), less the lap.
  figures.head_lead = if_finite(std::fabs(valve[90]) - L);
  figures.crank_lead = if_finite(std::fabs(valve[0]) - L);

  double max = 0;
  double min = 0;
  valve_extremes(motion, max, min);
  if (gear.admission == 1) {
    figures.admission_valid = true;
    figures.head_opening = if_finite(max - L);
    figures.crank_opening = if_finite(-min - L);
  } else if (gear.admission == -1) {
    figures.admission_valid = true;
    figures.head_opening = if_finite(-min - L);
    figures.crank_opening = if_finite(max - L);
  }
  return figures;
}


std::array<std::optional<double>, 6> end_figures(const ValveEventFigures& f, bool head) {
  if (head)
    return {f.percent[head_cut_off],
            f.percent[head_exhaust],
            f.percent[head_compression],
            f.percent[head_admission],
            f.head_lead,
            f.head_opening};
  return {f.percent[crank_cut_off],
          f.percent[crank_exhaust],
          f.percent[crank_compression],
          f.percent[crank_admission],
          f.crank_lead,
          f.crank_opening};
}
