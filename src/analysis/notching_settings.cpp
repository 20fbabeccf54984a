#include "analysis/notching_settings.h"
#include "model/core/angles.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double step_slack = 1e-6;  // of a step: rounding in from + k * step
constexpr double same_setting_deg = 1e-6;

// The number of settings of a sound range.
size_t setting_count(const NotchingRange& r) {
  return static_cast<size_t>(std::floor((r.to_deg - r.from_deg) / r.step_deg + step_slack)) + 1;
}

}  // namespace

std::optional<std::string> notching_range_fault(const NotchingRange& r) {
  char text[160];
  if (!std::isfinite(r.from_deg) || !std::isfinite(r.to_deg) || !std::isfinite(r.step_deg))
    return std::string("the angles and the step must be numbers");
  if (!(r.step_deg > 0)) return std::string("the step must be more than 0");
  if (r.from_deg > r.to_deg) return std::string("the first angle must not be above the last");
  if (std::fabs(r.from_deg) > max_notching_angle_deg || std::fabs(r.to_deg) > max_notching_angle_deg) {
    std::snprintf(text, sizeof text, "the angles must lie within %g degrees of mid-gear",
                  max_notching_angle_deg);
    return std::string(text);
  }
  // Within the angle limit the quotient is finite; the count is checked
  // before it is made an integer.
  if ((r.to_deg - r.from_deg) / r.step_deg + 1 > static_cast<double>(max_notching_settings)) {
    std::snprintf(text, sizeof text, "that would be more than %zu settings", max_notching_settings);
    return std::string(text);
  }
  return std::nullopt;
}

void notching_settings(const NotchingRange& range, std::optional<double> pass_angle_rad,
                       std::vector<NotchingSetting>& settings) {
  settings.clear();
  std::optional<NotchingSetting> pass;
  if (pass_angle_rad && std::isfinite(*pass_angle_rad))
    pass = NotchingSetting{degrees_from_radians(*pass_angle_rad), *pass_angle_rad, true};

  if (!notching_range_fault(range)) {
    const size_t n = setting_count(range);
    settings.reserve(n + 1);
    for (size_t k = 0; k < n; ++k) {
      // Each angle from the start, not by adding steps, so no error builds
      // up; the last one may land a hair past to and is held there.
      double deg = range.from_deg + static_cast<double>(k) * range.step_deg;
      if (deg > range.to_deg) deg = range.to_deg;
      if (pass && std::fabs(deg - pass->angle_deg) < same_setting_deg) continue;
      settings.push_back({deg, radians_from_degrees(deg), false});
    }
  }
  if (pass) {
    auto at = settings.begin();
    while (at != settings.end() && at->angle_deg < pass->angle_deg) ++at;
    settings.insert(at, *pass);
  }
}
