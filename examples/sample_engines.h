// The sample engines shipped in examples/lkw_data.dat, as gear models: the
// file is written from these by tools/make_examples.cpp, and the tests and
// benchmarks take their realistic gears from here too, so what a new user
// opens is what the tests have checked.
//
// All are open-rod shifting-link gears. The first two have inside
// admission (piston valves) driven directly from the die: rocker type 0,
// which the program turns into 1 with ratio 1 at the first solution. The
// third has slide valves (outside admission) driven through a rocker that
// reverses the die's motion, so its valve events match those of a direct
// piston-valve gear. The link hangs from a pin on its middle radius a
// little beyond the slot, which keeps the cut-off of the two cylinder ends
// close together in both directions. Each solves at every crank position
// for lifting-arm settings from 20 degrees above to 20 degrees below
// mid-gear.
#pragma once

#include "model/gear_model.h"

namespace sample_engines {

// A 5-inch-gauge model locomotive, in inches: 3-inch stroke, 7 1/2-inch
// connecting rod, 1/2-inch eccentric throw set 20 degrees in advance,
// 6 1/2-inch eccentric rods, 2 1/2 inches between the rod pins on the link,
// a 3-inch lifting arm on a weighshaft 3 1/2 inches ahead of the axle and
// 3 3/4 inches above it, 3/16-inch steam lap and ports, 1/32-inch exhaust
// lap. Mid-gear lies a little under one degree below the horizontal.
inline GearModel five_inch_gauge() {
  GearModel g;
  g.conrod_length = 7.5;
  g.crank_radius = 1.5;
  g.ecc_rod_length = 6.5;
  g.ecc_throw = 0.5;
  g.advance_deg = 20;
  g.pin_to_slot = 0.1875;
  g.weighshaft_dx = 3.5;
  g.weighshaft_dy = 3.75;
  g.lifting_arm_radius = 3.0;
  g.hanger_length = 3.75;
  g.pin_spacing = 2.5;
  g.lifting_pin_circ = 0;
  g.lifting_pin_radial = -0.375;
  g.steam_lap = 0.1875;
  g.exhaust_lap = 0.03125;
  g.port_width = 0.1875;
  g.admission = 1;
  g.rocker_type = 0;
  g.rocker_ratio = 1.0;
  return g;
}

// A full-size inside-cylinder express engine of 18 by 26 inches, in
// millimetres: 330 mm crank, 2000 mm connecting rod, 76 mm eccentric throw
// set 20 degrees in advance, 1450 mm eccentric rods, 330 mm between the rod
// pins, a 400 mm lifting arm on a weighshaft 1060 mm ahead of the axle and
// 620 mm above it, 610 mm hanger, 25 mm steam lap, no exhaust lap, 38 mm
// ports. Mid-gear lies about 1.7 degrees below the horizontal.
inline GearModel express_18x26() {
  GearModel g;
  g.conrod_length = 2000;
  g.crank_radius = 330;
  g.ecc_rod_length = 1450;
  g.ecc_throw = 76;
  g.advance_deg = 20;
  g.pin_to_slot = 40;
  g.weighshaft_dx = 1060;
  g.weighshaft_dy = 620;
  g.lifting_arm_radius = 400;
  g.hanger_length = 610;
  g.pin_spacing = 330;
  g.lifting_pin_circ = 0;
  g.lifting_pin_radial = -20;
  g.steam_lap = 25;
  g.exhaust_lap = 0;
  g.port_width = 38;
  g.admission = 1;
  g.rocker_type = 0;
  g.rocker_ratio = 1.0;
  return g;
}

// A 3 1/2-inch-gauge model locomotive with slide valves, in inches:
// 2 1/8-inch stroke, 5 1/4-inch connecting rod, 11/32-inch eccentric throw
// set 20 degrees in advance, 4 1/2-inch eccentric rods, 1 3/4 inches
// between the rod pins, a 2 1/8-inch lifting arm on a weighshaft 2 1/2
// inches ahead of the axle and 2 5/8 inches above it, 1/8-inch steam lap
// and ports, 1/64-inch exhaust lap, and a reversing rocker of equal arms.
// Mid-gear lies about a third of a degree below the horizontal.
inline GearModel slide_valve_3half() {
  GearModel g;
  g.conrod_length = 5.25;
  g.crank_radius = 1.0625;
  g.ecc_rod_length = 4.5;
  g.ecc_throw = 0.34375;
  g.advance_deg = 20;
  g.pin_to_slot = 0.125;
  g.weighshaft_dx = 2.5;
  g.weighshaft_dy = 2.625;
  g.lifting_arm_radius = 2.125;
  g.hanger_length = 2.625;
  g.pin_spacing = 1.75;
  g.lifting_pin_circ = 0;
  g.lifting_pin_radial = -0.25;
  g.steam_lap = 0.125;
  g.exhaust_lap = 0.015625;
  g.port_width = 0.125;
  g.admission = -1;
  g.rocker_type = -1;
  g.rocker_ratio = 1.0;
  return g;
}

}  // namespace sample_engines
