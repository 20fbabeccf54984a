// What the screens read of the pass the main loop holds: each piece by
// reference, as it stands there. The screens change none of it.
#pragma once

#include "model/gear_model.h"
#include "model/pass_solution.h"
#include "records/engine_record.h"

struct PassView {
  const EngineRecord& engine;      // its gear as solved
  const Dimensions& dimensions;    // as reviewed: the values the summary lists
  const PassSolution& solution;    // mid-gear, setting, motion (radians)
  double equal_lead_arm_angle = 0;  // degrees, as typed
};
