#include "model/lifting_arm_step.h"

#include <cmath>

#include "model/core/angles.h"
#include "model/core/model_core.h"
#include "model/gear_state.h"
#include "model/linkage_solver.h"
#include "model/motion_sweep.h"

void take_lifting_arm_setting(GearModel& gear, double typed_deg) {
  GearState& g = gear_state;
  if (!std::isnan(typed_deg)) g.lifting_arm_angle = radians_from_degrees(typed_deg);
  g.crank_direction = crank_direction_for_setting(g.lifting_arm_angle);
  g.crank_index = 0;
  solve_crank_position(gear, g.crank_direction);
}

void sweep_lifting_arm_setting(GearModel& gear, const char* engine_name, ValveReference reference) {
  run_motion_sweep(gear, gear_state.crank_direction);
  if (reference == ValveReference::equal_leads) compute_equal_lead_offset();
  write_results_file(engine_name);
  close_motion_cycle();
}
