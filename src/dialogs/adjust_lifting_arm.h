// Re-setting the lifting arm from the menu (engine_dialog in mode
// adjust_lifting_arm): the new angle, the die deflection it gives on dead
// centres, and the motion and results file recomputed with the equal-lead
// valve reference of the main loop kept.
#pragma once

#include "dialogs/pass.h"

void run_lifting_arm_adjustment(Pass& pass);
