// The nineteen gear dimensions as the screens label them, in dimension
// order (the order itself, and dimension i of a gear, are the model's:
// model/core/gear_model.h).
#pragma once

#include <array>

#include "model/gear_model.h"

// The labels exactly as shown, in dimension order (each begins with a blank).
extern const std::array<const char*, dimension_count> dimension_labels;
