// The hanger residual: for a trial height of the top eccentric-rod pin, the
// link built from the two rods and the pin spacing, and how far the hanger
// misses closing between the lifting pin and the arm pin, with its slope.
//
// Written with vectors only: the link's chord, its normal and the lifting
// pin's place on the link follow from the two pins by square roots and
// products, with no angle computed. The slope comes from the geometry too:
// the link is a rigid body whose motion the two pins give, so the lifting
// pin's velocity for a unit rise of the top pin is that of a point of it.
#pragma once

#include "model/core/branch_root.h"
#include "model/core/gear_model.h"
#include "model/core/model_core.h"

// What the positions of one sweep share: the gear's lengths and the arm pin.
struct LinkGeometry {
  double e = 0;      // eccentric rod length and link radius
  double e2 = 0;     // e squared
  double D = 0;      // pin spacing, the chord of the link
  double D2 = 0;     // D squared
  double inv_D = 0;  // 1 / D
  // sqrt(e^2 - D^2/4) / D: the link's centre from the chord's mid-point, per
  // unit of chord.
  double centre_depth = 0;
  double lift_circ = 0;   // lifting pin's offset along the chord
  double lift_reach = 0;  // sqrt(r^2 - circ^2): lifting pin along the middle radius, r its radius
  double hanger = 0;
  double arm_x = 0;  // the arm pin
  double arm_y = 0;
};

// The two eccentric centres at one crank position.
struct EccentricPair {
  double top_x = 0, top_y = 0;
  double bottom_x = 0, bottom_y = 0;
};

// The link as the last evaluation built it.
struct LinkPlace {
  double top_x = 0, top_y = 0;
  double bottom_x = 0, bottom_y = 0;
  double centre_x = 0, centre_y = 0;
  double lift_x = 0, lift_y = 0;
  double up_x = 0, up_y = 0;                  // unit vector along the chord, pointing upwards
  AssemblyFault fault = AssemblyFault::none;  // a rod that had to be stretched to reach
};

// The residual hanger - |arm pin - lifting pin| at top-pin height y, and its
// slope in y. Where an eccentric rod cannot reach, the link is continued
// smoothly (the rod taken as far as it reaches) and place.fault says which
// rod: the search may pass such heights, but a root there is no assembly.
ResidualValue hanger_closure(const LinkGeometry& link, const EccentricPair& ecc, double y,
                             LinkPlace& place) noexcept;
