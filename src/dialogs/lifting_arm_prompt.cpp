/*
 * Two halves of one prompt: between them the caller takes the returned setting, since
 * show_die_deflection only prints the deflection it is handed.
 */
#include "dialogs/lifting_arm_prompt.h"

#include <limits>

#include "model/lifting_arm_step.h"
#include "panels/entry_fields.h"
#include "panels/panel_text.h"
#include "platform/keyboard.h"

namespace {
constexpr const char* continue_text = "with engine on dead centres. Any key to continue";
}  // namespace

TypedSetting read_lifting_arm_setting(const Panel& panel, double u, double v, double setting_in_force) {
  // NaN surviving enter_real means Enter alone, which keeps a typed 0 distinct as a real angle.
  double typed_deg = std::numeric_limits<double>::quiet_NaN();  // the field never yields NaN
  enter_real(panel, u, v, typed_deg);
  return {typed_deg, setting_from_prompt(typed_deg, setting_in_force)};
}

void show_die_deflection(const Panel& panel, double u, double deflection_v, const char* deflection_format,
                         double continue_v, double die_deflection) {
  // The caller's text is the format itself, so it needs exactly one conversion for a double, such
  // as %5.3f.
  panel_printf(panel, u, deflection_v, deflection_format, die_deflection);
  panel_printf(panel, u, continue_v, "%s", continue_text);
  read_keystroke();
}
