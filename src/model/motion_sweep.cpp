#include "model/motion_sweep.h"

#include <cstdio>
#include <string>

#include "model/gear_state.h"
#include "model/linkage_solver.h"
#include "platform/console.h"
#include "platform/file_access.h"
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
  MotionTable& m = gear_state.motion;
  std::string text;
  char line[160];
  // "  %s: Lifting arm at %5.1f deg.\n\n", the name of any length
  std::snprintf(line, sizeof line, "%5.1f", gear_state.lifting_arm_angle * 180 / pi);
  text = std::string("  ") + (engine_name ? engine_name : "") + ": Lifting arm at " + line + " deg.\n\n";
  text += "      Crank(deg.)  Piston,       Valve\n";
  for (int i = 0; i < crank_positions; ++i) {
    const double valve = m.valve_motion[i] - gear_state.equal_lead_offset;
    std::snprintf(line, sizeof line, "  %10i, %10.3f,  %10.3f\n", 2 * i, m.piston_motion[i], valve);
    text += line;
  }
  // All at once: a crash, a full disk or a failing device leaves the last
  // results file whole, never a short one that looks complete; a link at
  // the name is replaced, not written through.
  const file_access::ReplaceResult result = file_access::replace_file(results_file_name, text);
  using file_access::ReplaceStage;
  if (result.stage == ReplaceStage::create || result.stage == ReplaceStage::rename) {
    // A results file that cannot be made is a failure, not a normal end.
    console_printf("Cannot open Results file\n");
    end_program(1);
  }
  if (!result.ok()) {
    console_printf("Cannot write Results file\n");
    end_program(1);
  }
  // The table shifted as written; a failure above leaves it as solved.
  for (int i = 0; i < crank_positions; ++i) m.valve_motion[i] -= gear_state.equal_lead_offset;
}

void close_motion_cycle() {
  MotionTable& m = gear_state.motion;
  m.piston_motion[crank_positions] = m.piston_motion[0];
  m.valve_motion[crank_positions] = m.valve_motion[0];
}
