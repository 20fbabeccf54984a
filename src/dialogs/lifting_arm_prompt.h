// The lifting-arm angle as both of its prompts read it (the main loop's,
// for the equal-lead setting, and the menu's adjustment): an angle field in
// degrees where Enter alone keeps the setting in force, then, once the
// setting is taken, the die deflection it gives on dead centres and a key.
#pragma once

#include "panels/panel.h"

struct TypedSetting {
  double typed_deg;    // as typed; NaN for Enter alone
  double setting_rad;  // what the pass takes: the typed angle, or the setting in force as it stands
};

// The field at panel point (u, v).
TypedSetting read_lifting_arm_setting(const Panel& panel, double u, double v, double setting_in_force);

// deflection_format's line (it takes the deflection) and the line that
// asks for a key, at panel x u and heights deflection_v and continue_v;
// then any key, an extended one whole, so its second code never reaches
// the menu.
void show_die_deflection(const Panel& panel, double u, double deflection_v, const char* deflection_format,
                         double continue_v, double die_deflection);
