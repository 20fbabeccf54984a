// The gear dimensions as the model and the displays read them (the same
// dimensions by their numbers: gear_dimensions.h).
// Model plane: origin at the crank-axle centre, x along the line of stroke
// towards the crosshead (and the link), y upwards. Lengths are in whatever
// unit the user types, never converted; angles are typed in degrees and used
// in radians (model/core/angles.h).
#pragma once

#include <array>
#include <cstdint>

// Fields in stored order (the record file gives the byte layout).
struct GearModel {
  double conrod_length = 0;       // 0
  double crank_radius = 0;        // 1
  double ecc_rod_length = 0;      // 2, also the radius of the link
  double ecc_throw = 0;           // 3
  double advance_deg = 0;         // 4, degrees
  double pin_to_slot = 0;         // 5, signed
  double weighshaft_dx = 0;       // 6
  double weighshaft_dy = 0;       // 7
  double lifting_arm_radius = 0;  // 8
  double spare = 0;               // not a dimension: carried unchanged with the record
  double hanger_length = 0;       // 9
  double pin_spacing = 0;         // 10
  double lifting_pin_circ = 0;    // 11, signed
  double lifting_pin_radial = 0;  // 12, signed
  double steam_lap = 0;           // 13
  double exhaust_lap = 0;         // 14
  double port_width = 0;          // 15
  int16_t admission = 0;          // 16: +1 inside, -1 outside admission
  int16_t rocker_type = 0;        // 17: 0 none, +1 or -1
  double rocker_ratio = 0;        // 18

  bool operator==(const GearModel&) const = default;
};

// A real as a 16-bit integer: the fraction dropped toward zero, values
// beyond the range held at -32768 or 32767, NaN giving 0.
int16_t to_int16_saturated(double value) noexcept;
