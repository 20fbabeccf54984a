// What one pass of the program has solved of its gear: the mid-gear angle,
// the lifting-arm setting and the crank's direction it was solved at, the
// motion table of the 180 crank positions, and what the sweep found (the
// die deflection on dead centres, the valve reference for equal leads, the
// link's swing). The main loop holds one, inside its Pass; the model's
// operations fill it, the screens read it. Every angle here is in radians.
#pragma once

#include <cstdint>

#include "model/core/angles.h"
#include "model/core/model_core.h"

struct PassSolution {
  MotionTable motion;
  int16_t crank_index = 0;  // the position being solved or shown

  double mid_gear_angle = 0;     // from the horizontal, positive downwards
  double lifting_arm_angle = 0;  // the setting: from mid-gear, positive downwards
  int16_t crank_direction = 1;   // +1 or -1, from the setting

  double die_deflection = 0;     // at crank position 0, in the engine's unit
  double equal_lead_offset = 0;  // the valve reference, in the engine's unit
  double link_angle_min = 0;
  double link_angle_max = 0;
};

// The mid-gear angle in degrees, for the screens that show it.
inline double mid_gear_angle_deg(const PassSolution& s) { return degrees_from_radians(s.mid_gear_angle); }
