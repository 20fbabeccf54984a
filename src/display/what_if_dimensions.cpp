#include "display/what_if_dimensions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>

namespace {

constexpr std::array<double, 2> admission_values{-1, 1};
constexpr std::array<double, 3> rocker_values{-1, 0, 1};

// Beyond this a decimal sum is no longer worth forming: the step is lost
// in the value's own rounding anyway.
constexpr double decimal_limit = 1e15;
constexpr int most_decimals = 12;

// The fewest decimals that give x back exactly (at most most_decimals).
int decimals_of(double x) {
  char text[64];
  for (int p = 0; p < most_decimals; ++p) {
    std::snprintf(text, sizeof text, "%.*f", p, x);
    if (std::strtod(text, nullptr) == x) return p;
  }
  return most_decimals;
}

// a + b as decimals add: the sum written with as many decimals as the two
// need between them, read back. 0 is always +0, never -0.
double decimal_sum(double a, double b) {
  const double sum = a + b;
  if (!std::isfinite(sum) || std::fabs(a) >= decimal_limit || std::fabs(b) >= decimal_limit) return sum;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::max(decimals_of(a), decimals_of(b)), sum);
  const double value = std::strtod(text, nullptr);
  return value == 0 ? 0.0 : value;
}

// digit x 10^exponent as the double nearest that decimal.
double decimal(int digit, int exponent) {
  char text[32];
  std::snprintf(text, sizeof text, "%de%d", digit, exponent);
  return std::strtod(text, nullptr);
}

// A size a length's step can be made from: its hundredth a finite, normal
// positive number, so its power of ten is a whole number from -308 to 306.
bool gives_a_step(double size) {
  const double raw = size / 100;
  return std::isfinite(raw) && raw >= std::numeric_limits<double>::min();
}

// The round step (1, 2 or 5 times a power of ten) at or below size / 100;
// size is one that gives_a_step.
void round_step_below(double size, int& digit, int& exponent) {
  const double raw = size / 100;
  exponent = static_cast<int>(std::floor(std::log10(raw)));
  digit = 1;
  // A little slack, so 0.5 / 100 is taken as the 5e-3 it stands for.
  for (int d : {5, 2})
    if (raw >= decimal(d, exponent) * (1 - 1e-9)) {
      digit = d;
      break;
    }
}

}  // namespace

double dimension_step(int dimension, const GearModel& original, int power) {
  power = std::clamp(power, -max_step_power, max_step_power);
  int digit = 1;
  int exponent = 0;
  switch (dimension_kind(dimension)) {
    case DimensionKind::angle:
      exponent = -1;  // a tenth of a degree
      break;
    case DimensionKind::ratio:
      exponent = -2;
      break;
    case DimensionKind::admission:
    case DimensionKind::rocker:
      return 1;  // whole values only, whatever the power
    case DimensionKind::length: {
      double size = 1;
      if (gives_a_step(original.ecc_throw))
        size = original.ecc_throw;
      else if (gives_a_step(original.crank_radius))
        size = original.crank_radius;
      round_step_below(size, digit, exponent);
      break;
    }
  }
  return decimal(digit, exponent + power);
}

std::optional<double> stepped_value(const GearModel& gear, int dimension, double step, int direction) {
  const double value = dimension_value(gear, dimension);
  const DimensionKind kind = dimension_kind(dimension);
  if (kind == DimensionKind::admission || kind == DimensionKind::rocker) {
    // The next value the dimension can take, from wherever it stands.
    const std::span<const double> values = kind == DimensionKind::admission
                                               ? std::span<const double>(admission_values)
                                               : std::span<const double>(rocker_values);
    if (direction > 0) {
      for (double v : values)
        if (v > value) return v;
    } else {
      for (auto v = values.rbegin(); v != values.rend(); ++v)
        if (*v < value) return *v;
    }
    return std::nullopt;
  }
  const double next = decimal_sum(value, direction > 0 ? step : -step);
  if (!std::isfinite(next)) return std::nullopt;
  return next;
}

std::optional<std::string> typed_value_fault(int dimension, double value) {
  if (!std::isfinite(value)) return std::string("not a finite number: refused");
  const DimensionKind kind = dimension_kind(dimension);
  // The review truncates what is typed for the two whole numbers; the
  // value kept is the one judged.
  const double whole = std::trunc(value);
  if (kind == DimensionKind::admission && whole != 1 && whole != -1)
    return std::string("admission is 1 (inside) or -1 (outside)");
  if (kind == DimensionKind::rocker && whole != 1 && whole != 0 && whole != -1)
    return std::string("the rocker is 0 (none), 1 or -1");
  return std::nullopt;
}
