#include "model/core/gear_model.h"

#include <cmath>

int16_t to_int16_saturated(double value) noexcept {
  if (std::isnan(value)) return 0;
  if (value <= -32768.0) return -32768;
  if (value >= 32767.0) return 32767;
  return static_cast<int16_t>(value);  // in range: truncates toward zero
}

void transfer_dimensions(GearModel& gear, Dimensions& dims, int16_t direction) {
  // The nineteen dimensions in table order; spare is not among them.
  double* const reals[] = {
      &gear.conrod_length,      &gear.crank_radius,  &gear.ecc_rod_length, &gear.ecc_throw,
      &gear.advance_deg,        &gear.pin_to_slot,   &gear.weighshaft_dx,  &gear.weighshaft_dy,
      &gear.lifting_arm_radius, &gear.hanger_length, &gear.pin_spacing,    &gear.lifting_pin_circ,
      &gear.lifting_pin_radial, &gear.steam_lap,     &gear.exhaust_lap,    &gear.port_width,
  };
  constexpr int real_count = static_cast<int>(sizeof(reals) / sizeof(reals[0]));
  static_assert(real_count == 16);

  if (direction == 1) {
    for (int i = 0; i < real_count; ++i) dims[i] = *reals[i];
    dims[16] = gear.admission;
    dims[17] = gear.rocker_type;
    dims[18] = gear.rocker_ratio;
  } else {
    for (int i = 0; i < real_count; ++i) *reals[i] = dims[i];
    gear.admission = to_int16_saturated(dims[16]);
    gear.rocker_type = to_int16_saturated(dims[17]);
    gear.rocker_ratio = dims[18];
  }
}
