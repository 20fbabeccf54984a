// Re-setting the lifting arm from the menu: the new angle, the die
// deflection it gives on dead centres, and the motion and results file
// recomputed with the equal-lead valve reference of the main loop kept.
#include <limits>

#include "dialogs/engine_dialog.h"
#include "records/record_file.h"
#include "model/gear_state.h"
#include "model/lifting_arm_step.h"
#include "panels/entry_fields.h"
#include "panels/panel.h"
#include "panels/panel_text.h"
#include "platform/keyboard.h"

namespace {

constexpr const char* angle_prompt = "Enter new lifting arm angle (+ve downwards)";
constexpr const char* deflection_format = "This corresponds to a die deflection %5.3f";
constexpr const char* continue_text = "with engine on dead centres. Any key to continue";

}  // namespace

void run_lifting_arm_adjustment() {
  Panel adjust_panel;
  draw_panel(adjust_panel, 0.1, 0.3, 0.8, 0.3, 15, 4);
  panel_printf(adjust_panel, 0.05, 0.8, "%s", angle_prompt);

  // Enter alone keeps the previous setting exactly as it stands (already in
  // radians); only a typed angle, in degrees, is converted.
  double typed_deg = std::numeric_limits<double>::quiet_NaN();
  enter_real(adjust_panel, 0.95, 0.8, typed_deg);
  take_lifting_arm_setting(current_record.gear, typed_deg);

  panel_printf(adjust_panel, 0.05, 0.6, deflection_format, gear_state.die_deflection);
  panel_printf(adjust_panel, 0.05, 0.4, "%s", continue_text);
  read_keystroke();  // any key, an extended one whole: nothing is left over for the menu

  sweep_lifting_arm_setting(current_record.gear, record_name(current_record).c_str(),
                            ValveReference::kept);
}
