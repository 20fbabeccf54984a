// Copying what the model core solved into the program's own tables.
#pragma once

#include "model/core/model_core.h"

// Position i of from into to: joints (all but the unused one), piston and
// valve.
void copy_position(const MotionTable& from, int i, MotionTable& to);
// The rocker as the core read it (type 0 becomes 1, ratio 1.0) into the
// stored gear, so a later save keeps it.
void take_rocker_normalisation(const SweepResult& result, GearModel& gear);
