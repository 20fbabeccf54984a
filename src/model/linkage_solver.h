// The linkage solution for one crank position.
#pragma once

#include <cstdint>

#include "model/assembly_failure.h"
#include "model/gear_model.h"

// Solves position gear_state.crank_index (0 to 179; any other index is
// left alone and nothing is solved) with the crank turning as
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

// What the residual works on while solve_crank_position searches for the
// height of the top pin: a copy of the gear (taken after the rocker
// normalisation) and the position, and what the last evaluation met.
//
// A trial height at which an eccentric rod cannot reach its pin is not yet a
// failure: the search may pass through such heights on its way to a sound
// root. There the residual continues smoothly (the rod is taken as far as it
// reaches) and notes the fault; only if the search ends on such a height is
// the gear reported as impossible. An evaluation that cannot be continued at
// all (a value that is not finite) notes its fault and returns exactly 0,
// which ends the search at that height so the solver can report it.
struct HangerSearch {
  GearModel gear;
  int16_t index = 0;
  AssemblyFault fault = AssemblyFault::none;  // of the last evaluation
  double last_residual = 0;                   // value of the last evaluation
  long long residual_evaluations = 0;         // every call, for measuring the search
};

extern HangerSearch hanger_search;
void reset_hanger_search();
