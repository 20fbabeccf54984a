/*
 * Applies a lifting-arm setting in two stages that share the pass: taking it fixes angle and
 * direction, which the later sweep reads.
 */
#include "model/lifting_arm_step.h"

#include <cmath>

#include "model/core/angles.h"
#include "model/core/model_core.h"
#include "model/linkage_solver.h"
#include "model/motion_sweep.h"

double setting_from_prompt(double typed_deg, double setting_in_force) {
  return std::isnan(typed_deg) ? setting_in_force : radians_from_degrees(typed_deg);
}

void take_lifting_arm_setting(PassSolution& pass, GearModel& gear, double setting) {
  pass.lifting_arm_angle = setting;
  pass.crank_direction = crank_direction_for_setting(setting);
  pass.crank_index = 0;
  solve_crank_position(pass, gear, pass.crank_direction);
}

// The order matters: the offset needs the swept table, writing subtracts it from the valve values,
// and closing then copies the shifted position 0.
void sweep_lifting_arm_setting(PassSolution& pass, GearModel& gear, const char* engine_name,
                               ValveReference reference) {
  run_motion_sweep(pass, gear, pass.crank_direction);
  if (reference == ValveReference::equal_leads) compute_equal_lead_offset(pass);
  write_results_file(pass, engine_name);
  close_motion_cycle(pass);
}
