/*
 * Puts a new gear into the pass and works out again what follows from it: first at the equal-lead
 * setting, which fixes the valve reference, then at the setting held on entry if the two differ.
 */
#include "flow/kept_gear.h"

#include "records/engine_record.h"
#include "model/lifting_arm_step.h"
#include "model/mid_gear.h"

void make_current_engine(Pass& pass, const GearModel& gear) {
  PassSolution& s = pass.solution;
  GearModel& engine = pass.record.gear;
  engine = gear;
  pass.dimensions = dimensions_of(engine);
  const std::string name = record_name(pass.record);
  // Read before the equal-lead setting is taken, which replaces it.
  const double pass_setting = s.lifting_arm_angle;

  s.mid_gear_angle = find_mid_gear(engine);
  // The equal-lead setting converted as the prompt converted it when typed.
  take_lifting_arm_setting(s, engine, setting_from_prompt(pass.equal_lead_arm_angle, s.lifting_arm_angle));
  sweep_lifting_arm_setting(s, engine, name.c_str(), ValveReference::equal_leads);
  if (s.lifting_arm_angle != pass_setting) {
    take_lifting_arm_setting(s, engine, pass_setting);  // the setting as held
    sweep_lifting_arm_setting(s, engine, name.c_str(), ValveReference::kept);
  }
}
