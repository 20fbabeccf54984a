// The gear dimensions belong to the model core; this name stays for the
// layers that read a GearModel, or its dimensions by number, and nothing
// else of the model.
#pragma once

#include "model/core/gear_dimensions.h"
#include "model/core/gear_model.h"
