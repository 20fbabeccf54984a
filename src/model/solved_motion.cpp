/*
 * Carries core results into caller-owned storage: one motion row at a time, and just the two
 * rocker fields of the gear, leaving its other values alone.
 */
#include "model/solved_motion.h"

void copy_position(const MotionTable& from, int i, MotionTable& to) {
  for (int k = 0; k < joint_count; ++k) {
    if (k == unused_joint) continue;
    to.joint_x[i][k] = from.joint_x[i][k];
    to.joint_y[i][k] = from.joint_y[i][k];
  }
  to.piston_motion[i] = from.piston_motion[i];
  to.valve_motion[i] = from.valve_motion[i];
}

void take_rocker_normalisation(const SweepResult& result, GearModel& gear) {
  gear.rocker_type = result.gear.rocker_type;
  gear.rocker_ratio = result.gear.rocker_ratio;
}
