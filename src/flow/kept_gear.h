// A gear kept on the what-if screen becomes the current engine: the pass is
// then computed again with it as a new pass with the same settings would
// compute it, so every screen of the menu, "results.txt" and a save from
// menu entry 4 show and store the kept gear.
#pragma once

#include "dialogs/pass.h"
#include "model/gear_model.h"

// The kept gear into the pass's record (its name and spare slot stay) and the
// dimensions the summary lists; its mid-gear; the lifting arm at the pass's
// equal-lead setting with a new equal-lead reference, the sweep and
// "results.txt"; then, when the pass had been re-set from the menu since,
// the arm back at that setting, with the new reference kept, as menu entry
// 3 would do. The gear must assemble at mid-gear and at both settings (the
// what-if screen keeps no other): a failure here ends the program as a
// pass's would.
void make_current_engine(Pass& pass, const GearModel& gear);
