/*
 * Screens out NaN and out-of-range values first, because casting them is undefined behaviour.
 */
#include "model/core/gear_model.h"

#include <cmath>

int16_t to_int16_saturated(double value) noexcept {
  if (std::isnan(value)) return 0;
  if (value <= -32768.0) return -32768;
  if (value >= 32767.0) return 32767;
  return static_cast<int16_t>(value);  // in range: truncates toward zero
}
