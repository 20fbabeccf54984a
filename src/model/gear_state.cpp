#include "model/gear_state.h"

#include "model/linkage_solver.h"

GearState gear_state;

// The residual's working copy belongs to the same program-wide state, so one
// reset returns the whole model to its starting values.
void reset_gear_state() {
  gear_state = GearState{};
  reset_hanger_search();
}
