// The lifting-arm step, the same for the main loop's first run and for the
// adjustment from the menu: the typed angle becomes the setting and the
// crank direction, position 0 gives the die deflection on dead centres, and
// later the whole motion and the results file follow from it.
#pragma once

#include "model/core/gear_model.h"

// typed_deg: the angle typed, in degrees from mid-gear, positive downwards;
// NaN when Enter alone kept the setting in force (already in radians).
// Sets gear_state.lifting_arm_angle and crank_direction (by
// crank_direction_for_setting of the model core) and solves crank position 0
// for die_deflection.
void take_lifting_arm_setting(GearModel& gear, double typed_deg);

enum class ValveReference {
  equal_leads,  // the main loop: the reference set from this sweep's dead centres
  kept,         // the adjustment: the main loop's reference stays
};

// The sweep at the setting taken, in gear_state.crank_direction, then
// "results.txt" and the closed cycle.
void sweep_lifting_arm_setting(GearModel& gear, const char* engine_name, ValveReference reference);
