// Shared set-up of the model tests: a fresh pass solution, mid-gear found,
// the lifting arm set, and the figures a test needs to judge a solved gear.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>

#include "model/core/angles.h"
#include "model/gear_model.h"
#include "model/mid_gear.h"
#include "model/motion_sweep.h"
#include "model/pass_solution.h"

namespace model_test {

// Starts the pass afresh, finds mid-gear and sets the lifting arm this many
// degrees from it (positive downwards), as the main loop does.
inline void set_up_gear(PassSolution& pass, const GearModel& gear, double arm_deg) {
  pass = PassSolution{};
  pass.mid_gear_angle = find_mid_gear(gear);
  pass.lifting_arm_angle = arm_deg * pi / 180;
}

// The gear set up and swept.
inline void sweep(PassSolution& pass, GearModel& gear, double arm_deg, int16_t direction) {
  set_up_gear(pass, gear, arm_deg);
  run_motion_sweep(pass, gear, direction);
}

// The largest of the gear's lengths and distances: the scale against which
// the rounding of a solution is judged.
inline double gear_size(const GearModel& g) {
  double size = 0;
  for (double v : {g.conrod_length, g.crank_radius, g.ecc_rod_length, g.ecc_throw,
                   g.weighshaft_dx, g.weighshaft_dy, g.lifting_arm_radius, g.hanger_length,
                   g.pin_spacing, g.ecc_rod_length + g.pin_to_slot})
    size = std::max(size, std::fabs(v));
  return size;
}

struct Point {
  double x, y;
};

inline Point joint_at(const PassSolution& pass, int position, Joint j) {
  return {pass.motion.joint_x[position][j], pass.motion.joint_y[position][j]};
}

inline double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Millimetres, inside admission, a reversing rocker; the weighshaft below
// the line of stroke and a hanger shorter than the pin spacing. Searched
// afresh from the centred chord at every position, the hanger turned over
// (the link some 40 mm lower) closes just as exactly from crank 8 to 168
// at 10 degrees above mid-gear, and the valve moves by its whole travel.
inline GearModel mirror_prone_gear() {
  GearModel g;
  g.conrod_length = 183.7;
  g.crank_radius = 24.4;
  g.ecc_rod_length = 116.5;
  g.ecc_throw = 5.5;
  g.advance_deg = 20;
  g.pin_to_slot = -2.5;
  g.weighshaft_dx = 84.0;
  g.weighshaft_dy = -13.3;
  g.lifting_arm_radius = 28.8;
  g.hanger_length = 21.1;
  g.pin_spacing = 32.5;
  g.lifting_pin_circ = 3.2;
  g.lifting_pin_radial = 2.7;
  g.steam_lap = 2.2;
  g.exhaust_lap = 0;
  g.port_width = 1.7;
  g.admission = 1;
  g.rocker_type = -1;
  g.rocker_ratio = 1.46;
  return g;
}

// An inch-scale model with the weighshaft beyond the link and a hanger a
// little shorter than the pin spacing. Raised 25 degrees or more above
// mid-gear it cannot go round: as the crank turns the lifting pin moves
// away from the arm pin until it cannot come within a hanger's length of
// it (at 140 degrees when raised 28); raised 24 it goes round.
inline GearModel locking_gear() {
  GearModel g;
  g.conrod_length = 13.826;
  g.crank_radius = 2.138;
  g.ecc_rod_length = 7.567;
  g.ecc_throw = 0.625;
  g.advance_deg = 24.181;
  g.pin_to_slot = -0.248;
  g.weighshaft_dx = 11.247;
  g.weighshaft_dy = 1.559;
  g.lifting_arm_radius = 3.174;
  g.hanger_length = 2.267;
  g.pin_spacing = 2.471;
  g.lifting_pin_circ = 0.094;
  g.lifting_pin_radial = -0.159;
  g.steam_lap = 0.197;
  g.exhaust_lap = 0.024;
  g.port_width = 0.237;
  g.admission = 1;
  g.rocker_type = 0;
  g.rocker_ratio = 1.0;
  return g;
}

// A readable test name from a description: its words run together, each
// capitalised, everything but letters and digits dropped.
inline std::string case_name(const char* what) {
  std::string name;
  bool word_start = true;
  for (const char* p = what; *p != 0; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (std::isalnum(ch)) {
      name += word_start ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
      word_start = false;
    } else {
      word_start = true;
    }
  }
  return name;
}

}  // namespace model_test
