// Sample gears for tests of every layer: plausible shifting-link gears that
// solve at every crank position for lifting-arm angles from -20 to +20
// degrees from mid-gear. For the two locomotives that is full gear (the die
// then stands at about 85% of its way from the middle of the link to a rod
// pin); both are inside-admission gears driving the valve spindle directly
// (rocker type 0, which the solver turns into 1 with ratio 1.0); the
// variants at the end give the other arrangements. The gear in round
// figures is for checks that want simple numbers.
//
// The two locomotives have the link hung from a saddle pin on its middle
// radius a little beyond the slot, which keeps the cut-off of the two
// cylinder ends within a few per cent of each other in both directions; the
// eccentric-rod pins sit behind the slot (pin_to_slot > 0), and the rods are
// open (the top eccentric drives the top of the link), so the lead grows
// toward mid-gear.
#pragma once

#include "examples/sample_engines.h"
#include "model/gear_model.h"

namespace sample_gears {

// The 5-inch-gauge sample engine, in inches (examples/sample_engines.h).
// Mid-gear lies about 0.8 degrees below the horizontal. At 20 degrees
// either way the cut-off is 78 to 80% at both ends, the lead 0.020 to 0.026
// and the valve over-runs the port; at mid-gear the lead is about 0.076.
// (tests/analysis/sample_engine_figures_test.cpp checks these figures.)
inline GearModel model_locomotive() { return sample_engines::five_inch_gauge(); }

// The full-size sample engine of 18 by 26 inches, in millimetres
// (examples/sample_engines.h). Mid-gear lies about 1.7 degrees below the
// horizontal; at 20 degrees either way the cut-off is 83 to 85% at both
// ends with a lead of about 4 mm, growing to about 9 mm at mid-gear.
inline GearModel full_size() { return sample_engines::express_18x26(); }

// A gear in round figures whose centred link puts the lifting pin at
// (61, 5): 60 rods and link radius, the slot 1.5 beyond the rod pins, the
// lifting pin 0.5 inside the slot and 5 toward the top pin, a 22 hanger and
// an 11 lifting arm. With the weighshaft at (50, 27) the arm reaches the
// hanger from the axle side, with it at (72, 27) from beyond the link; in
// both the arm is level at mid-gear. Outside admission, no rocker.
inline GearModel round_figures(double weighshaft_dx = 50) {
  GearModel g;
  g.conrod_length = 48;
  g.crank_radius = 12;
  g.ecc_rod_length = 60;
  g.ecc_throw = 3;
  g.advance_deg = 15;
  g.pin_to_slot = 1.5;
  g.weighshaft_dx = weighshaft_dx;
  g.weighshaft_dy = 27;
  g.lifting_arm_radius = 11;
  g.hanger_length = 22;
  g.pin_spacing = 24;
  g.lifting_pin_circ = 5;
  g.lifting_pin_radial = 0.5;
  g.steam_lap = 1;
  g.exhaust_lap = 0.25;
  g.port_width = 1.5;
  g.admission = -1;
  g.rocker_type = 0;
  g.rocker_ratio = 1.0;
  return g;
}

// The same gear with another valve arrangement: outside admission (a slide
// valve) and/or a rocker (+1 keeps the die's sense, -1 reverses it).
inline GearModel with_valve(GearModel g, int16_t admission, int16_t rocker_type,
                            double rocker_ratio) {
  g.admission = admission;
  g.rocker_type = rocker_type;
  g.rocker_ratio = rocker_ratio;
  return g;
}

// The same gear with the weighshaft beyond the link, the lifting arm
// pointing back toward it: the weighshaft mirrored about the arm pin's
// mid-gear place, so the hanger hangs as before.
inline GearModel with_weighshaft_beyond_link(GearModel g) {
  g.weighshaft_dx += 2 * g.lifting_arm_radius;
  return g;
}

}  // namespace sample_gears
