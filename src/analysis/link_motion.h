// What one revolution does in the link: where the die runs along the slot
// (the die slip), and how far the valve travels.
//
// The die's place in the slot is measured along the slot's centreline (the
// arc of radius ecc_rod_length + pin_to_slot about the link's centre of
// curvature) from the middle of the link, the point where the link's middle
// radius (through the mid-point of the chord between the two eccentric-rod
// pins) crosses the slot; positive towards the top pin. The die slip is the
// largest minus the smallest of these places over positions 0..179: how far
// the die block moves to and fro in the slot as the engine turns, the wear
// a designer wants small.
#pragma once

#include <optional>

#include "model/gear_model.h"
#include "model/core/model_core.h"

// The die's place along the slot at position i (0..179) of the table; empty
// for any other i and when the link's joints leave it undefined (a zero slot
// radius, the die on the centre of curvature, values that are not finite).
std::optional<double> die_place_in_slot(const GearModel& gear, const MotionTable& motion, int i);

struct DieTravel {
  double lowest = 0;   // the smallest place along the slot met
  double highest = 0;  // the largest
  double slip() const { return highest - lowest; }
};
// Over positions 0..179; empty when any position's place is undefined.
std::optional<DieTravel> die_travel(const GearModel& gear, const MotionTable& motion);

// The largest minus the smallest valve displacement over positions 0..179.
double valve_travel(const MotionTable& motion);
