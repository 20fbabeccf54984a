#include "flow/kept_gear.h"

#include <limits>

#include "records/dimension_table.h"
#include "records/record_file.h"
#include "model/gear_state.h"
#include "model/lifting_arm_step.h"
#include "model/mid_gear.h"

void make_current_engine(const GearModel& gear) {
  GearState& g = gear_state;
  GearModel& engine = current_record.gear;
  engine = gear;
  transfer_dimensions(engine, dimensions, 1);
  const std::string name = record_name(current_record);
  const double pass_setting = g.lifting_arm_angle;

  g.mid_gear_angle = find_mid_gear(engine);
  take_lifting_arm_setting(engine, g.equal_lead_arm_angle);
  sweep_lifting_arm_setting(engine, name.c_str(), ValveReference::equal_leads);
  if (g.lifting_arm_angle != pass_setting) {
    g.lifting_arm_angle = pass_setting;
    take_lifting_arm_setting(engine, std::numeric_limits<double>::quiet_NaN());  // the setting as held
    sweep_lifting_arm_setting(engine, name.c_str(), ValveReference::kept);
  }
}
