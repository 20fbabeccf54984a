// The linkage solution for one crank position.
#pragma once

#include <cstdint>

#include "model/gear_model.h"

// Solves position gear_state.crank_index with the crank turning as
// direction (+1 or -1) says and stores its joints, piston and valve
// displacement in gear_state.motion; widens the link extremes; at position 0
// stores die_deflection. Normalises rocker_type 0 to 1 (ratio 1.0) in gear.
// A gear that cannot be assembled at this position ends the program with a
// message naming what failed and the crank angle (one key, status 1).
void solve_crank_position(GearModel& gear, int16_t direction);

// The residual of the hanger for a trial height y of the top pin at the
// position being solved (a RootFunction: it reads the gear and position
// that solve_crank_position is working on).
double hanger_residual(double y);
