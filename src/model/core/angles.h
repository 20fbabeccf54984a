// Angles: held in radians, typed and shown in degrees, with
// pi = 3.141592653589793 (std::numbers::pi is that double). The one place
// for pi and for turning one unit into the other; standard library only,
// so the model core uses it too.
#pragma once

#include <numbers>

inline constexpr double pi = std::numbers::pi;

// An angle held in radians, in degrees for a screen or a file:
// radians * 180 / pi.
constexpr double degrees_from_radians(double radians) { return radians * 180 / pi; }
// An angle typed in degrees, in radians: degrees * (pi / 180).
constexpr double radians_from_degrees(double degrees) { return degrees * (pi / 180); }

// The factors themselves, for code that multiplies by them: exactly the
// doubles 180 / pi and pi / 180.
inline constexpr double degrees_per_radian = 180 / pi;
inline constexpr double radians_per_degree = pi / 180;
