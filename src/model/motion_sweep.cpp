#include "model/motion_sweep.h"

#include <cstdio>

#include "model/assembly_failure.h"
#include "model/core/model_core.h"
#include "model/gear_state.h"
#include "model/solved_motion.h"
#include "platform/console.h"
#include "platform/program_end.h"

void run_motion_sweep(GearModel& gear, int16_t direction) {
  gear_state.link_angle_min = 0;
  gear_state.link_angle_max = 0;
  SweepInput input;
  input.gear = gear;
  input.mid_gear_angle = gear_state.mid_gear_angle;
  input.lifting_arm_angle = gear_state.lifting_arm_angle;
  input.direction = direction;
  input.positions = crank_positions;
  SweepResult result;
  sweep(input, result);
  take_rocker_normalisation(result, gear);

  for (int i = 0; i < result.solved_positions; ++i)
    copy_position(result.motion, i, gear_state.motion);
  gear_state.link_angle_min = result.link_angle_min;
  gear_state.link_angle_max = result.link_angle_max;
  if (result.solved_positions > 0) gear_state.die_deflection = result.die_deflection;
  if (!result.ok()) {
    gear_state.crank_index = result.solved_positions;
    fail_assembly_at_crank(result.failure.crank_angle_deg, result.failure.fault);
  }
  gear_state.crank_index = crank_positions;
}

void compute_equal_lead_offset() {
  gear_state.equal_lead_offset = equal_lead_offset_of(gear_state.motion);
}

void write_results_text(const std::string& text) {
  FILE* file = std::fopen(results_file_name, "w");
  if (file == nullptr) {
    // A results file that cannot be made is a failure, not a normal end.
    console_printf("Cannot open Results file\n");
    end_program(1);
  }
  // A full disk or a failing device must not leave a short file that looks
  // complete.
  const bool write_failed = std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
                            std::fflush(file) != 0 || std::ferror(file) != 0;
  const bool close_failed = std::fclose(file) != 0;
  if (write_failed || close_failed) {
    console_printf("Cannot write Results file\n");
    end_program(1);
  }
}

void write_results_file(const char* engine_name) {
  MotionTable& m = gear_state.motion;
  write_results_text(results_file_text(engine_name, gear_state.lifting_arm_angle, m,
                                       gear_state.equal_lead_offset));
  for (int i = 0; i < crank_positions; ++i) m.valve_motion[i] -= gear_state.equal_lead_offset;
}

void close_motion_cycle() {
  MotionTable& m = gear_state.motion;
  m.piston_motion[crank_positions] = m.piston_motion[0];
  m.valve_motion[crank_positions] = m.valve_motion[0];
}
