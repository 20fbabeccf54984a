// The program-wide values the model reads and fills: the motion table, the
// crank-position index and the lifting-arm values of the main loop. They sit
// here, below every layer that reads them, so the model needs nothing above.
// The model core computes into values of its own; the operations of the
// model copy its results here.
#pragma once

#include <cstdint>

#include "model/core/model_core.h"

struct GearState {
  MotionTable motion;
  int16_t crank_index = 0;  // the position being solved or shown

  // The main loop's lifting-arm values.
  double mid_gear_angle = 0;        // radians from the horizontal, positive downwards
  double mid_gear_angle_deg = 0;    // the same in degrees
  double lifting_arm_angle = 0;     // radians from mid-gear, positive downwards
  double equal_lead_arm_angle = 0;  // degrees: the setting typed for equal leads
  int16_t crank_direction = 1;      // +1 or -1

  // Results of the solver and the sweep.
  double die_deflection = 0;
  double equal_lead_offset = 0;
  double link_angle_min = 0;  // radians
  double link_angle_max = 0;  // radians
};

extern GearState gear_state;
void reset_gear_state();  // everything back to its starting value
