// The nineteen dimensions as the what-if screen changes them: a short name
// for each, the step that suits it, and the values the two whole-number
// dimensions can take.
//
// - Lengths step by a round figure (1, 2 or 5 times a power of ten) at or
//   below a hundredth of the eccentric throw; the advance by a tenth of a
//   degree; the rocker ratio by a hundredth. Each step can be made ten
//   times larger or smaller, up to a thousand times either way.
// - A stepped value is the decimal sum of the value and the step (1.125
//   and 0.005 give the value typing 1.13 gives), so a stepped dimension is
//   the same number a user would type for it.
// - Admission steps between -1 (outside) and 1 (inside), the rocker among
//   -1, 0 (none) and 1; no other value is taken for them, stepped or typed.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "model/core/gear_dimensions.h"
#include "model/gear_model.h"

// Names short enough for the screen's list, in dimension order: the model
// core's short names (gear_dimensions.h), which the analysis names a
// dimension by too.
inline const std::array<const char*, dimension_count>& what_if_names = dimension_short_names;

// The kind of each dimension, and a value read or set by its number:
// model/core/gear_dimensions.h.

constexpr int max_step_power = 3;  // the step at most 1000 times its base, at least 1/1000

// The step of a dimension, 10^power times its base step, as the decimal
// number it is (5e-3 is the double nearest 0.005). The base of a length is
// taken from the gear the trials start from: its throw, or its crank radius
// when it has no throw (or one too small to have a hundredth), or 1 when it
// has neither. power is held to -max_step_power..max_step_power.
double dimension_step(int dimension, const GearModel& original, int power);

// The value one step up (direction +1) or down (-1) from the gear's: for a
// whole-number dimension the next value it can take, empty past the last.
std::optional<double> stepped_value(const GearModel& gear, int dimension, double step, int direction);

// Empty when value may be typed for the dimension; otherwise why not, as a
// short sentence for the screen.
std::optional<std::string> typed_value_fault(int dimension, double value);
