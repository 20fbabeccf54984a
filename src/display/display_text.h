// The two text sizes of the result screens and the guarded division their
// scales use. Shared by the summary, the valve diagram, the animation and
// the notching and what-if screens.
#pragma once

#include <cmath>

#include "graphics/device.h"

// "Normal" text: the small stroked font, horizontal, 1 across and 3/2 up.
inline void set_normal_text() {
  set_user_char_size(1, 1, 3, 2);
  set_text_style(small_font, horiz_dir, user_char_size);
}

// "Large" text: the same font, horizontal, 3/2 across and 9/4 up.
inline void set_large_text() {
  set_user_char_size(3, 2, 9, 4);
  set_text_style(small_font, horiz_dir, user_char_size);
}

// numerator / denominator for the drawing scales, 0 when the scale has no
// size (a zero dimension) or the quotient is not finite. A zero crank
// radius, lap, port width or rod length then draws everything at the
// scale's reference point instead of sending NaN or infinities to the
// screen.
inline double scale_ratio(double numerator, double denominator) {
  if (denominator == 0) return 0;
  const double q = numerator / denominator;
  return std::isfinite(q) ? q : 0;
}
