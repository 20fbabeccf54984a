// The nineteen gear dimensions: their order, labels and the program-wide
// working copy that the review edits and the summary shows.
#pragma once

#include <array>

#include "model/gear_model.h"

// The labels exactly as shown, in dimension order (each begins with a blank).
extern const std::array<const char*, dimension_count> dimension_labels;

extern Dimensions dimensions;
