#include "analysis/link_motion.h"

#include <algorithm>
#include <cmath>

std::optional<double> die_place_in_slot(const GearModel& gear, const MotionTable& motion, int i) {
  if (i < 0 || i >= crank_positions) return std::nullopt;
  const auto& x = motion.joint_x[i];
  const auto& y = motion.joint_y[i];
  const double slot_radius = gear.ecc_rod_length + gear.pin_to_slot;

  // The middle radius points from the centre of curvature to the mid-point
  // of the chord (both pins lie at the link radius from the centre, so the
  // radius through the chord's mid-point is square to the chord).
  const double cx = x[link_centre];
  const double cy = y[link_centre];
  const double mx = (x[top_pin] + x[bottom_pin]) / 2 - cx;
  const double my = (y[top_pin] + y[bottom_pin]) / 2 - cy;
  const double dx = x[die] - cx;
  const double dy = y[die] - cy;
  const double tx = x[top_pin] - cx;
  const double ty = y[top_pin] - cy;

  // Turning from the middle radius to the die's radius; the turn towards
  // the top pin counts positive, whichever way the link faces.
  const double towards_top = mx * ty - my * tx;
  if (!(slot_radius > 0) || !(towards_top != 0) || !(dx != 0 || dy != 0)) return std::nullopt;
  const double turn = std::atan2(mx * dy - my * dx, mx * dx + my * dy);
  const double place = std::copysign(1.0, towards_top) * turn * slot_radius;
  if (!std::isfinite(place)) return std::nullopt;
  return place;
}

std::optional<DieTravel> die_travel(const GearModel& gear, const MotionTable& motion) {
  DieTravel t;
  for (int i = 0; i < crank_positions; ++i) {
    const std::optional<double> place = die_place_in_slot(gear, motion, i);
    if (!place) return std::nullopt;
    if (i == 0) {
      t.lowest = t.highest = *place;
    } else {
      t.lowest = std::min(t.lowest, *place);
      t.highest = std::max(t.highest, *place);
    }
  }
  return t;
}

double valve_travel(const MotionTable& motion) {
  const auto& v = motion.valve_motion;
  const auto [lo, hi] = std::minmax_element(v.begin(), v.begin() + crank_positions);
  return *hi - *lo;
}
