#include "analysis/valve_events.h"

#include <algorithm>
#include <cmath>
#include <tuple>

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

std::array<std::optional<ValveCrossing>, event_slot_count> find_valve_crossings(const GearModel& gear,
                                                                                const MotionTable& motion) {
  std::array<std::optional<ValveCrossing>, event_slot_count> found{};
  const int s = gear.admission;
  if (s != 1 && s != -1) return found;
  const auto& valve = motion.valve_motion;

  for (int j = 0; j < event_slot_count; ++j) {
    const SlotRule& rule = slot_rules[j];
    const double a = rule.a_sign * s;
    const double b = rule.b_sign * (rule.uses_steam ? gear.steam_lap : gear.exhaust_lap);
    for (int i = 0; i < crank_positions; ++i) {
      // Strictly on opposite sides and moving the right way: a value equal
      // to the threshold is on neither side, and the denominator of an
      // interpolation between the two can never be zero.
      if (a * valve[i + 1] + b < 0 && a * valve[i] + b > 0 && a * (valve[i + 1] - valve[i]) < 0) {
        found[j] = ValveCrossing{i, -a * b};
        break;
      }
    }
  }
  return found;
}

std::array<bool, event_slot_count> find_valve_events(const GearModel& gear, const MotionTable& motion,
                                                     std::array<double, event_slot_count>& event_piston) {
  std::array<bool, event_slot_count> found{};
  const auto& valve = motion.valve_motion;
  const auto& piston = motion.piston_motion;
  const auto crossings = find_valve_crossings(gear, motion);
  for (int j = 0; j < event_slot_count; ++j) {
    if (!crossings[j]) continue;
    const int i = crossings[j]->position;
    const double crossing = crossings[j]->valve;
    event_piston[j] =
        piston[i] + (crossing - valve[i]) * (piston[i + 1] - piston[i]) / (valve[i + 1] - valve[i]);
    found[j] = true;
  }
  return found;
}

std::optional<DeadCentres> find_dead_centres(const MotionTable& motion, double crank_radius) {
  const double R = crank_radius;
  if (!(R > 0) || !std::isfinite(R)) return std::nullopt;
  // The sweep puts the dead centres on table positions exactly (to the
  // rounding of the square root); a billionth of the crank radius is far
  // inside the distance to the next position, R (1 - cos 2 deg).
  const double tolerance = 1e-9 * R;
  std::optional<int> head, crank;
  const auto& piston = motion.piston_motion;
  for (int i = 0; i < crank_positions; ++i) {
    if (!head && std::fabs(piston[i] - R) <= tolerance) head = i;
    if (!crank && std::fabs(piston[i] + R) <= tolerance) crank = i;
  }
  if (!head || !crank) return std::nullopt;
  return DeadCentres{*head, *crank};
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

  const int s = gear.admission;
  if (s != 1 && s != -1) return figures;
  figures.admission_valid = true;

  // On its own dead centre each end's port is the next to open to steam,
  // the head port as w rises past +L, the crank port as w falls past -L:
  // the lead is how far past the lap the valve stands there, towards that
  // port. A valve still short of the lap, or on the exhaust side, gives a
  // negative lead.
  if (const std::optional<DeadCentres> dead = find_dead_centres(motion, gear.crank_radius)) {
    figures.head_lead = if_finite(s * valve[dead->head] - L);
    figures.crank_lead = if_finite(-s * valve[dead->crank] - L);
  }

  double max = 0;
  double min = 0;
  valve_extremes(motion, max, min);
  if (s == 1) {
    figures.head_opening = if_finite(max - L);
    figures.crank_opening = if_finite(-min - L);
  } else {
    figures.head_opening = if_finite(-min - L);
    figures.crank_opening = if_finite(max - L);
  }

  // The valve uncovers the port from the lap on, the whole port once it has
  // travelled the port's width past the lap; whatever it travels beyond
  // that opens nothing more.
  const double port = gear.port_width;
  if (port > 0 && std::isfinite(port)) {
    for (const auto& [opening, port_opening, over_travel] :
         {std::tuple{&figures.head_opening, &figures.head_port_opening, &figures.head_over_travel},
          std::tuple{&figures.crank_opening, &figures.crank_port_opening, &figures.crank_over_travel}}) {
      if (!*opening) continue;
      *port_opening = std::clamp(**opening, 0.0, port);
      *over_travel = std::max(0.0, **opening - port);
    }
  }
  return figures;
}

std::array<std::optional<double>, end_figure_count> end_figures(const ValveEventFigures& f, bool head) {
  if (head)
    return {f.percent[head_cut_off],   f.percent[head_exhaust], f.percent[head_compression],
            f.percent[head_admission], f.head_lead,             f.head_port_opening,
            f.head_over_travel};
  return {f.percent[crank_cut_off],   f.percent[crank_exhaust], f.percent[crank_compression],
          f.percent[crank_admission], f.crank_lead,             f.crank_port_opening,
          f.crank_over_travel};
}
