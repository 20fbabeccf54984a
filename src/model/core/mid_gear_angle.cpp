// Mid-gear: the lifting-arm angle at which the link stands centred.
#include <algorithm>
#include <cmath>

#include "model/core/geometry.h"
#include "model/core/model_core.h"

MidGear find_mid_gear_angle(const GearModel& gear) noexcept {
  const double e = gear.ecc_rod_length;
  const double wx = gear.weighshaft_dx;
  const double wy = gear.weighshaft_dy;
  const double R = gear.lifting_arm_radius;

  // The lifting pin of the centred link: its centre on the axle, its middle
  // radius along the line of stroke.
  const double px = e + gear.pin_to_slot - gear.lifting_pin_radial;
  const double py = gear.lifting_pin_circ;

  // The arm pin on the link's side of the weighshaft, as the sweep's
  // lifting-arm side has it.
  const int16_t side = (wy > 0) == (wx < e) ? 1 : 0;
  double ax = 0;
  double ay = 0;
  if (!circle_circle(px, py, gear.hanger_length, wx, wy, R, side, ax, ay)) {
    const bool finite = std::isfinite(px) && std::isfinite(py) && std::isfinite(wx) &&
                        std::isfinite(wy) && std::isfinite(R) && std::isfinite(gear.hanger_length);
    return {0, finite ? AssemblyFault::hanger : AssemblyFault::not_finite};
  }
  // The arm pin lies on the arm's circle, so the sine is within range but
  // for rounding; circle_circle has made sure R > 0.
  const double angle = std::asin(std::clamp((wy - ay) / R, -1.0, 1.0));
  if (!std::isfinite(angle)) return {0, AssemblyFault::not_finite};
  return {angle, AssemblyFault::none};
}
