// Mid-gear: the lifting-arm angle at which the link stands centred.
#pragma once

#include "model/core/gear_model.h"

// Returns the mid-gear lifting-arm angle in radians from the horizontal,
// positive downwards. A hanger that cannot reach the lifting arm ends the
// program with a clear message (one key, status 1).
double find_mid_gear(const GearModel& gear);
