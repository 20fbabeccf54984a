// The lifting-arm step, the same for the main loop's first run and for the
// adjustment from the menu: the setting becomes the pass's, with the crank
// direction it gives; position 0 gives the die deflection on dead centres,
// and later the whole motion and the results file follow from it.
#pragma once

#include "model/core/gear_model.h"
#include "model/pass_solution.h"

// The setting an angle prompt gives: the angle typed, in degrees from
// mid-gear, positive downwards, as radians; Enter alone (typed_deg NaN)
// keeps the setting in force, already in radians, exactly as it stands.
double setting_from_prompt(double typed_deg, double setting_in_force);

// setting: radians from mid-gear, positive downwards. Makes it the pass's
// lifting-arm angle with its crank direction (crank_direction_for_setting
// of the model core) and solves crank position 0 for die_deflection.
void take_lifting_arm_setting(PassSolution& pass, GearModel& gear, double setting);

enum class ValveReference {
  equal_leads,  // the main loop: the reference set from this sweep's dead centres
  kept,         // the adjustment: the main loop's reference stays
};

// The sweep at the setting taken, in the pass's crank direction, then
// "results.txt" and the closed cycle.
void sweep_lifting_arm_setting(PassSolution& pass, GearModel& gear, const char* engine_name,
                               ValveReference reference);
