#include "model/motion_sweep.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "model/assembly_failure.h"
#include "model/core/model_core.h"
#include "model/solved_motion.h"
#include "platform/file_access.h"
#include "platform/program_end.h"

void run_motion_sweep(PassSolution& pass, GearModel& gear, int16_t direction) {
  pass.link_angle_min = 0;
  pass.link_angle_max = 0;
  SweepInput input;
  input.gear = gear;
  input.mid_gear_angle = pass.mid_gear_angle;
  input.lifting_arm_angle = pass.lifting_arm_angle;
  input.direction = direction;
  input.positions = crank_positions;
  SweepResult result;
  sweep(input, result);
  take_rocker_normalisation(result, gear);

  for (int i = 0; i < result.solved_positions; ++i)
    copy_position(result.motion, i, pass.motion);
  pass.link_angle_min = result.link_angle_min;
  pass.link_angle_max = result.link_angle_max;
  if (result.solved_positions > 0) pass.die_deflection = result.die_deflection;
  if (!result.ok()) {
    pass.crank_index = result.solved_positions;
    fail_assembly_at_crank(result.failure.crank_angle_deg, result.failure.fault);
  }
  pass.crank_index = crank_positions;
}

void compute_equal_lead_offset(PassSolution& pass) {
  pass.equal_lead_offset = equal_lead_offset_of(pass.motion);
}

// All at once: a crash, a full disk or a failing device leaves the last
// results file whole, never a short one that looks complete; a link at the
// name is replaced, not written through.
void write_results_text(const std::string& text) {
  const file_access::ReplaceResult result = file_access::replace_file(results_file_name, text);
  using file_access::ReplaceStage;
  if (result.stage == ReplaceStage::create || result.stage == ReplaceStage::rename) {
    // A results file that cannot be made is a failure, not a normal end.
    end_after_stdout_text(1, "Cannot open Results file\n");
  }
  if (!result.ok()) end_after_stdout_text(1, "Cannot write Results file: %s\n", std::strerror(result.error));
}

void write_results_file(PassSolution& pass, const char* engine_name) {
  MotionTable& m = pass.motion;
  write_results_text(results_file_text(engine_name, pass.lifting_arm_angle, m,
                                       pass.equal_lead_offset));
  // The table shifted as written; a failure above leaves it as solved.
  for (int i = 0; i < crank_positions; ++i) m.valve_motion[i] -= pass.equal_lead_offset;
}

void close_motion_cycle(PassSolution& pass) {
  MotionTable& m = pass.motion;
  m.piston_motion[crank_positions] = m.piston_motion[0];
  m.valve_motion[crank_positions] = m.valve_motion[0];
}
