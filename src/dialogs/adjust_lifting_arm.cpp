#include "dialogs/adjust_lifting_arm.h"

#include "records/engine_record.h"
#include "model/lifting_arm_step.h"
#include "dialogs/lifting_arm_prompt.h"
#include "panels/panel.h"
#include "panels/panel_text.h"

namespace {

constexpr const char* angle_prompt = "Enter new lifting arm angle (+ve downwards)";
constexpr const char* deflection_format = "This corresponds to a die deflection %5.3f";

}  // namespace

void run_lifting_arm_adjustment(Pass& pass) {
  Panel adjust_panel;
  draw_panel(adjust_panel, 0.1, 0.3, 0.8, 0.3, 15, 4);
  panel_printf(adjust_panel, 0.05, 0.8, "%s", angle_prompt);

  // Enter alone keeps the previous setting exactly as it stands (already in
  // radians); only a typed angle, in degrees, is converted.
  PassSolution& solution = pass.solution;
  const TypedSetting typed = read_lifting_arm_setting(adjust_panel, 0.95, 0.8, solution.lifting_arm_angle);
  take_lifting_arm_setting(solution, pass.record.gear, typed.setting_rad);
  show_die_deflection(adjust_panel, 0.05, 0.6, deflection_format, 0.4, solution.die_deflection);

  sweep_lifting_arm_setting(solution, pass.record.gear, record_name(pass.record).c_str(),
                            ValveReference::kept);
}
