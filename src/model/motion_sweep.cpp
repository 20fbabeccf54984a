#include "model/motion_sweep.h"

#include <cstdio>

#include "model/gear_state.h"
#include "model/linkage_solver.h"
#include "platform/console.h"
#include "platform/persist.h"
#include "platform/program_end.h"

namespace {
constexpr double pi = 3.141592653589793;
}

void run_motion_sweep(GearModel& gear, int16_t direction) {
  gear_state.link_angle_min = 0;
  gear_state.link_angle_max = 0;
  for (int16_t i = 0; i < crank_positions; ++i) {
    gear_state.crank_index = i;
    solve_crank_position(gear, direction);
  }
  gear_state.crank_index = crank_positions;
}

void compute_equal_lead_offset() {
  const MotionTable& m = gear_state.motion;
  gear_state.equal_lead_offset = (m.valve_motion[0] + m.valve_motion[90]) * 0.5;
}

void write_results_file(const char* engine_name) {
  FILE* file = std::fopen(results_file_name, "w");
  if (file == nullptr) {
    // A results file that cannot be made is a failure, not a normal end.
    console_printf("Cannot open Results file\n");
    end_program(1);
  }
  MotionTable& m = gear_state.motion;
  std::fprintf(file, "  %s: Lifting arm at %5.1f deg.\n\n", engine_name ? engine_name : "",
               gear_state.lifting_arm_angle * 180 / pi);
  std::fprintf(file, "      Crank(deg.)  Piston,       Valve\n");
  for (int i = 0; i < crank_positions; ++i) {
    m.valve_motion[i] -= gear_state.equal_lead_offset;
    std::fprintf(file, "  %10i, %10.3f,  %10.3f\n", 2 * i, m.piston_motion[i], m.valve_motion[i]);
  }
  // A full disk or a failing device must not leave a short file that looks
  // complete.
  const bool write_failed = std::ferror(file) != 0;
  const bool close_failed = std::fclose(file) != 0;
  if (write_failed || close_failed) {
    console_printf("Cannot write Results file\n");
    end_program(1);
  }
  persist_files();
}

void close_motion_cycle() {
  MotionTable& m = gear_state.motion;
  m.piston_motion[crank_positions] = m.piston_motion[0];
  m.valve_motion[crank_positions] = m.valve_motion[0];
}
