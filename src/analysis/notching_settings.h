// The lifting-arm settings of a notching table: a range in degrees from
// mid-gear (positive downwards, as typed at the prompt) stepped evenly, and
// the pass's own setting among them, so the table always holds the row the
// summary describes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/core/angles.h"


struct NotchingRange {
  double from_deg = -25;
  double to_deg = 25;
  double step_deg = 5;
  bool operator==(const NotchingRange&) const = default;
};

// A range the table can be made of: finite, from <= to, a positive step,
// both ends within this many degrees of mid-gear, and no more settings than
// max_notching_settings.
constexpr double max_notching_angle_deg = 90;
constexpr size_t max_notching_settings = 3601;
// Empty when the range is fine; otherwise what is wrong with it, as a
// sentence for the user.
std::optional<std::string> notching_range_fault(const NotchingRange& range);

struct NotchingSetting {
  double angle_deg = 0;  // from mid-gear, positive downwards
  double angle_rad = 0;  // what the sweep is given
  bool is_pass = false;  // the setting of the pass (the summary's)
};

// from, from + step, ... up to to (a last step that overshoots to by less
// than a millionth of a step still counts, so 0.1 steps reach their end),
// each in radians as the prompt converts a typed angle; then the pass's
// setting (in radians, as the program holds it) put in its place in the
// order, taking the place of a range setting within a millionth of a
// degree of it. The pass's degrees are converted as the summary and
// "results.txt" convert them, so its row is named with the figure they show
// (the other factor rounds some typed angles, 7.25 among them, the other
// way at one decimal). Fills settings (cleared first); a range with a fault
// gives the pass's setting alone.
void notching_settings(const NotchingRange& range, std::optional<double> pass_angle_rad,
                       std::vector<NotchingSetting>& settings);
