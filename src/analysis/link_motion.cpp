#include "analysis/link_motion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The die's place at one position as the slot's radius times a turn: the
// turn is side * atan2(across, along), from the middle radius to the die's.
struct SlotTurn {
  double side = 1;  // +1 where the turn towards the top pin counts as atan2 counts
  double across = 0;
  double along = 0;
};

std::optional<SlotTurn> slot_turn(const GearModel& gear, const MotionTable& motion, int i) {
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
  return SlotTurn{std::copysign(1.0, towards_top), mx * dy - my * dx, mx * dx + my * dy};
}

double place_of(const SlotTurn& t, double slot_radius) {
  return t.side * std::atan2(t.across, t.along) * slot_radius;
}

// A stand-in for side * atan2(across, along) that rises with it over the
// whole turn (-2 to 2 for -pi to pi) at a slope of at least a half, and
// needs no arc tangent: the sign of across and its share of |across| +
// |along|. NaN where the share cannot be formed.
double turn_order(const SlotTurn& t) {
  const double a = std::fabs(t.across) + std::fabs(t.along);
  if (!(a > 0) || !std::isfinite(a)) return std::numeric_limits<double>::quiet_NaN();
  const double r = t.across / a;
  return t.side * (t.along >= 0 ? r : std::copysign(2.0, t.across) - r);
}

}  // namespace

std::optional<double> die_place_in_slot(const GearModel& gear, const MotionTable& motion, int i) {
  const std::optional<SlotTurn> turn = slot_turn(gear, motion, i);
  if (!turn) return std::nullopt;
  const double place = place_of(*turn, gear.ecc_rod_length + gear.pin_to_slot);
  if (!std::isfinite(place)) return std::nullopt;
  return place;
}

std::optional<DieTravel> die_travel(const GearModel& gear, const MotionTable& motion) {
  // The extremes are found by the stand-in and only the positions that
  // may hold them (within far more than its rounding of the extreme) take
  // the arc tangent: the places are those die_place_in_slot gives, to the
  // last bit, at a fraction of the cost, as the optimiser asks for them of
  // thousands of gears.
  const double slot_radius = gear.ecc_rod_length + gear.pin_to_slot;
  std::array<SlotTurn, crank_positions> turns;
  std::array<double, crank_positions> order;
  bool ordered = std::isfinite(slot_radius * 4);
  double top = -HUGE_VAL;
  double bottom = HUGE_VAL;
  for (int i = 0; i < crank_positions; ++i) {
    const std::optional<SlotTurn> turn = slot_turn(gear, motion, i);
    if (!turn) return std::nullopt;
    turns[i] = *turn;
    order[i] = turn_order(*turn);
    if (std::isnan(order[i])) ordered = false;
    top = std::max(top, order[i]);
    bottom = std::min(bottom, order[i]);
  }

  // The position at the top of the order is always taken, so both
  // extremes are places met.
  DieTravel t{HUGE_VAL, -HUGE_VAL};
  constexpr double margin = 1e-9;
  for (int i = 0; i < crank_positions; ++i) {
    if (ordered && order[i] < top - margin && order[i] > bottom + margin) continue;
    const double place = place_of(turns[i], slot_radius);
    if (!std::isfinite(place)) return std::nullopt;
    t.lowest = std::min(t.lowest, place);
    t.highest = std::max(t.highest, place);
  }
  return t;
}

double valve_travel(const MotionTable& motion) {
  const auto& v = motion.valve_motion;
  const auto [lo, hi] = std::minmax_element(v.begin(), v.begin() + crank_positions);
  return *hi - *lo;
}
