/*
 * Solves one crank position by sweeping from the start up to it in a local result, then copies
 * only that position into the pass.
 */
#include "model/linkage_solver.h"

#include "model/assembly_failure.h"
#include "model/core/model_core.h"
#include "model/solved_motion.h"

void solve_crank_position(PassSolution& pass, GearModel& gear, int16_t direction) {
  const int i = pass.crank_index;
  if (i < 0 || i >= crank_positions) return;
  SweepInput input;
  input.gear = gear;
  input.mid_gear_angle = pass.mid_gear_angle;
  input.lifting_arm_angle = pass.lifting_arm_angle;
  input.direction = direction;
  // A count, not an index: position 5 needs 6 positions solved.
  input.positions = static_cast<int16_t>(i + 1);
  SweepResult result;
  sweep(input, result);
  take_rocker_normalisation(result, gear);
  if (!result.ok()) fail_assembly_at_crank(result.failure.crank_angle_deg, result.failure.fault);

  copy_position(result.motion, i, pass.motion);
  const double link_angle = link_angle_at(result.motion, i);
  // The extremes only widen here; run_motion_sweep is what resets them to zero.
  if (link_angle < pass.link_angle_min) pass.link_angle_min = link_angle;
  if (link_angle > pass.link_angle_max) pass.link_angle_max = link_angle;
  if (i == 0) pass.die_deflection = result.die_deflection;
}
