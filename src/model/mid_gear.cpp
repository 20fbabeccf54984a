#include "model/mid_gear.h"

#include "model/assembly_failure.h"
#include "model/core/model_core.h"
#include "model/gear_state.h"

namespace {
constexpr double pi = 3.141592653589793;
}

double find_mid_gear(const GearModel& gear) {
  const MidGear mid = find_mid_gear_angle(gear);
  if (mid.fault != AssemblyFault::none) fail_assembly_at_mid_gear(mid.fault);
  gear_state.mid_gear_angle_deg = mid.angle * 180 / pi;
  return mid.angle;
}
