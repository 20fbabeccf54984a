// Shared set-up of the model tests: a tidy program-wide state, mid-gear
// found, the lifting arm set, and the figures a test needs to judge a
// solved gear.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>

#include "model/gear_model.h"
#include "model/gear_state.h"
#include "model/mid_gear.h"
#include "model/motion_sweep.h"

namespace model_test {

constexpr double pi = 3.141592653589793;

// Resets the model, finds mid-gear and sets the lifting arm this many
// degrees from it (positive downwards), as the main loop does.
inline void set_up_gear(const GearModel& gear, double arm_deg) {
  reset_gear_state();
  gear_state.mid_gear_angle = find_mid_gear(gear);
  gear_state.lifting_arm_angle = arm_deg * pi / 180;
}

// The gear set up and swept.
inline void sweep(GearModel& gear, double arm_deg, int16_t direction) {
  set_up_gear(gear, arm_deg);
  run_motion_sweep(gear, direction);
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

inline Point joint_at(int position, Joint j) {
  return {gear_state.motion.joint_x[position][j], gear_state.motion.joint_y[position][j]};
}

inline double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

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
