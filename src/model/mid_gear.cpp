/*
 * Unwraps the core's mid-gear result, ending the program on a fault before returning the angle.
 */
#include "model/mid_gear.h"

#include "model/assembly_failure.h"
#include "model/core/model_core.h"

double find_mid_gear(const GearModel& gear) {
  const MidGear mid = find_mid_gear_angle(gear);
  if (mid.fault != AssemblyFault::none) fail_assembly_at_mid_gear(mid.fault);
  return mid.angle;
}
