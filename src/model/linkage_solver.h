// The linkage solution for one crank position, as the program asks for it:
// the model core's sweep up to that position (model/core/sweep.cpp, where
// every crank position is solved), copied into the pass's solution.
#pragma once

#include <cstdint>

#include "model/core/gear_model.h"
#include "model/pass_solution.h"

// Solves position pass.crank_index (0 to 179; any other index is left
// alone and nothing is solved) with the crank turning as direction (+1 or
// -1) says, from the pass's mid-gear angle and lifting-arm setting, and
// stores that position's joints, piston and valve displacement in
// pass.motion; widens the link extremes by its link angle; at position 0
// stores die_deflection. The gear is brought to the position the way it
// moves (from mid-gear, then turning), so a gear that locks on the way ends
// the program there. Normalises rocker_type 0 to 1 (ratio 1.0) in gear. A
// gear that cannot be assembled ends the program with a message naming what
// failed and the crank angle (one key, status 1).
void solve_crank_position(PassSolution& pass, GearModel& gear, int16_t direction);
