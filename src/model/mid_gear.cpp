#include "model/mid_gear.h"

#include "model/assembly_failure.h"
#include "model/core/angles.h"
#include "model/core/model_core.h"
#include "model/gear_state.h"

double find_mid_gear(const GearModel& gear) {
  const MidGear mid = find_mid_gear_angle(gear);
  if (mid.fault != AssemblyFault::none) fail_assembly_at_mid_gear(mid.fault);
  gear_state.mid_gear_angle_deg = degrees_from_radians(mid.angle);
  return mid.angle;
}
