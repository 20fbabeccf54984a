// The program-wide values the model reads and fills: the motion table, the
// crank-position index and the lifting-arm values of the main loop. They sit
// here, below every layer that reads them, so the model needs nothing above.
#pragma once

#include <array>
#include <cstdint>

constexpr int crank_positions = 180;  // 2 degrees apart; entry 180 repeats 0
constexpr int joint_count = 15;

enum Joint : int {
  axle = 0,
  top_ecc = 1,
  bottom_ecc = 2,
  top_pin = 3,
  bottom_pin = 4,
  lifting_pin = 5,
  arm_pin = 6,
  link_centre = 7,
  lift_line_centre = 8,
  lift_line_mid = 9,
  die = 10,
  weighshaft = 11,
  unused_joint = 12,  // never written or read
  crank_pin = 13,
  crosshead = 14,
};

struct MotionTable {
  std::array<double, crank_positions + 1> valve_motion{};
  std::array<double, crank_positions + 1> piston_motion{};
  std::array<std::array<double, joint_count>, crank_positions + 1> joint_x{};
  std::array<std::array<double, joint_count>, crank_positions + 1> joint_y{};
};

struct GearState {
  MotionTable motion;
  int16_t crank_index = 0;  // the position being solved or shown

  // The main loop's lifting-arm values.
  double mid_gear_angle = 0;        // radians from the horizontal, positive downwards
  double mid_gear_angle_deg = 0;    // the same in degrees
  double lifting_arm_angle = 0;     // radians from mid-gear, positive downwards
  double equal_lead_arm_angle = 0;  // degrees: the setting typed for equal leads
  int16_t crank_direction = 1;      // +1 or -1

  // Results of the solver and the sweep.
  double die_deflection = 0;
  double equal_lead_offset = 0;
  double link_angle_min = 0;  // radians
  double link_angle_max = 0;  // radians
};

extern GearState gear_state;
void reset_gear_state();  // everything back to its starting value
