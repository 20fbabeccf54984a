#include "analysis/valve_diagram_data.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/core/angles.h"

namespace {

constexpr double step_deg = 2;  // between table positions

// An angle in degrees brought into [0, 360).
double within_turn(double deg) {
  const double r = std::fmod(deg, 360.0);
  return r < 0 ? r + 360 : r;
}

// The valve motion's first harmonic, w = A cos(theta - theta0) over the
// table's crank angles theta: a half travel A and, from the head-end dead
// centre, the angle of advance of the one eccentric that would give it.
std::optional<HarmonicCircle> first_harmonic(const ValveDiagram& d) {
  if (!d.dead_centres) return std::nullopt;
  double a = 0;
  double b = 0;
  for (int i = 0; i < crank_positions; ++i) {
    const double w = d.admission * d.valve[i];
    const double theta = radians_from_degrees(step_deg * i);
    a += w * std::cos(theta);
    b += w * std::sin(theta);
  }
  a *= 2.0 / crank_positions;
  b *= 2.0 / crank_positions;
  const double amplitude = std::hypot(a, b);
  if (!(amplitude > 0) || !std::isfinite(amplitude)) return std::nullopt;
  const double theta0_deg = degrees_from_radians(std::atan2(b, a));
  // w is greatest 90 - advance degrees after the head-end dead centre: at
  // that dead centre w = A sin(advance), the lap and the lead, and rising.
  const double after_dead_centre = within_turn(theta0_deg - step_deg * d.dead_centres->head);
  double advance = 90 - after_dead_centre;
  if (advance <= -180) advance += 360;
  HarmonicCircle h;
  h.half_travel = amplitude;
  h.advance_deg = advance;
  h.diameter_ray_deg = d.ray_deg[0] + d.turn * theta0_deg;
  return h;
}

}  // namespace

double ValveDiagram::polar_x(int i) const {
  return std::fabs(valve[static_cast<size_t>(i)]) * std::cos(radians_from_degrees(ray_deg[static_cast<size_t>(i)]));
}

double ValveDiagram::polar_y(int i) const {
  return std::fabs(valve[static_cast<size_t>(i)]) * std::sin(radians_from_degrees(ray_deg[static_cast<size_t>(i)]));
}

ValveDiagram valve_diagram_of(const GearModel& gear, const MotionTable& motion) {
  ValveDiagram d;
  d.events = compute_valve_events(gear, motion);
  d.admission = gear.admission;
  d.steam_lap = gear.steam_lap;
  d.exhaust_lap = gear.exhaust_lap;
  d.port_width = gear.port_width;
  d.crank_radius = gear.crank_radius;
  d.valve = motion.valve_motion;
  d.piston = motion.piston_motion;
  for (int i = 0; i <= crank_positions; ++i) {
    const auto k = static_cast<size_t>(i);
    d.ray_deg[k] = degrees_from_radians(std::atan2(motion.joint_y[k][crank_pin], motion.joint_x[k][crank_pin]));
  }
  // The way the crank turns, from its first step: the pin's move from
  // position 0 to position 1 about the axle.
  const double cross = motion.joint_x[0][crank_pin] * motion.joint_y[1][crank_pin] -
                       motion.joint_y[0][crank_pin] * motion.joint_x[1][crank_pin];
  d.turn = cross < 0 ? -1 : 1;
  d.dead_centres = find_dead_centres(motion, gear.crank_radius);

  // Each event at the crossing the event search found, the crank angle
  // interpolated linearly in the valve displacement as the piston is there.
  const auto found = find_valve_crossings(gear, motion);
  for (int j = 0; j < event_slot_count; ++j) {
    if (!found[j]) continue;
    const int i = found[j]->position;
    const double v0 = motion.valve_motion[static_cast<size_t>(i)];
    const double v1 = motion.valve_motion[static_cast<size_t>(i) + 1];
    const double share = (found[j]->valve - v0) / (v1 - v0);
    PolarCrossing c;
    c.crank_deg = step_deg * (i + share);
    c.radius = std::fabs(found[j]->valve);
    c.ray_deg = d.ray_deg[static_cast<size_t>(i)] + d.turn * step_deg * share;
    if (std::isfinite(c.crank_deg) && std::isfinite(c.ray_deg)) d.crossings[j] = c;
  }

  const int s = gear.admission;
  const double L = gear.steam_lap;
  const double port = gear.port_width;
  d.openings_known = (s == 1 || s == -1) && port > 0 && std::isfinite(port) && std::isfinite(L);
  if (d.openings_known) {
    for (size_t k = 0; k <= crank_positions; ++k) {
      const double w = s * d.valve[k];
      d.head_opening[k] = std::clamp(w - L, 0.0, port);
      d.crank_opening[k] = std::clamp(-w - L, 0.0, port);
    }
  }
  if (s == 1 || s == -1) d.harmonic = first_harmonic(d);
  return d;
}

ValveDiagram compute_valve_diagram(const NotchingInput& input, const NotchingSetting& setting, SweepResult& work) {
  ValveDiagram d;
  if (sweep_notching_setting(input, setting, work)) {
    d = valve_diagram_of(work.gear, work.motion);
  } else {
    d.lock = work.failure;
  }
  d.setting = setting;
  d.direction = crank_direction_for_setting(setting.angle_rad);
  return d;
}

void compute_valve_diagrams(const NotchingInput& input, std::span<const NotchingSetting> settings,
                            std::vector<ValveDiagram>& diagrams) {
  diagrams.resize(settings.size());
  auto work = std::make_unique<SweepResult>();
  for (size_t k = 0; k < settings.size(); ++k) diagrams[k] = compute_valve_diagram(input, settings[k], *work);
}

DiagramExtents diagram_extents(std::span<const ValveDiagram> diagrams) {
  DiagramExtents e;
  for (const ValveDiagram& d : diagrams) {
    if (!d.assembled()) continue;
    for (int i = 0; i < crank_positions; ++i) {
      const auto k = static_cast<size_t>(i);
      if (std::isfinite(d.valve[k])) e.valve = std::max(e.valve, std::fabs(d.valve[k]));
      if (std::isfinite(d.piston[k])) e.piston = std::max(e.piston, std::fabs(d.piston[k]));
      if (d.openings_known) e.opening = std::max({e.opening, d.head_opening[k], d.crank_opening[k]});
    }
  }
  return e;
}
