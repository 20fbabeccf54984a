/*
 * Answers which values of one gear dimension let the gear assemble, by trial on copies of the
 * gear. Dimensions of whole values go through a short fixed list; the others become integer grid
 * numbers, so stepping and comparing are exact and doubles appear just at the edges. The search
 * first scans coarsely, then picks the good run nearest the present value, then bisects its two
 * edges, each stage relying on the one before. One SweepResult buffer is reused by every trial.
 */
#include "analysis/assemble_range.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// The grid: value k is k / grid_per_unit, the decimal a user types with
// three places.
constexpr int64_t grid_per_unit = 1000;
// Ties the header's step to the integer grid used here, so changing one without the other stops
// the build.
static_assert(assemble_grid_step * grid_per_unit == 1);
// Grid numbers stay well inside the exact integers of a double and of
// int64 arithmetic on them.
constexpr double largest_grid_number = 1125899906842624.0;  // 2^50

constexpr double advance_half_span_deg = 30;

// Dividing two exact integers gives the double nearest the decimal, the same one that reading the
// typed text gives; multiplying by 0.001 could differ in the last bit and defeat the equality test
// in grid_number.
double grid_value(int64_t k) { return static_cast<double>(k) / static_cast<double>(grid_per_unit); }

// The first grid number at or above x (up = true) or at or below it;
// empty when x is too large for the grid.
std::optional<int64_t> grid_number(double x, bool up) {
  const double scaled = x * static_cast<double>(grid_per_unit);
  // Must come before the casts below: converting a double that int64_t cannot hold is undefined.
  if (!std::isfinite(scaled) || std::fabs(scaled) > largest_grid_number) return std::nullopt;
  // Scaling rounds: a value that is a grid decimal comes back to its own
  // number rather than the next one.
  const double nearest = std::nearbyint(scaled);
  // For example 1.005 * 1000 comes out just below 1005, so rounding down alone would give 1004;
  // the nearest number, 1005, divides back to exactly 1.005 and is returned.
  if (grid_value(static_cast<int64_t>(nearest)) == x) return static_cast<int64_t>(nearest);
  return static_cast<int64_t>(up ? std::ceil(scaled) : std::floor(scaled));
}

std::string shown(int dimension, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  if (dimension_kind(dimension) == DimensionKind::angle) s += " deg";
  return s;
}

std::string whole_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

AssembleRange whole_value_range(const AssembleRangeQuestion& q, SweepResult& work) {
  AssembleRange r;
  r.outcome = AssembleRangeOutcome::whole_values;
  static constexpr double admission_values[] = {1, -1};
  static constexpr double rocker_values[] = {1, -1, 0};
  const bool admission = dimension_kind(q.dimension) == DimensionKind::admission;
  const std::span<const double> values = admission ? std::span<const double>(admission_values)
                                                   : std::span<const double>(rocker_values);
  for (double v : values) {
    GearModel g = q.gear;
    set_dimension(g, q.dimension, v);
    if (gear_assembles(g, q.settings, work)) r.whole_values.push_back(v);
  }
  const std::string name = dimension_in_sentence(q.dimension);
  if (r.whole_values.empty()) {
    r.sentence = "no value of " + name + " lets the gear assemble at every setting";
  } else {
    r.sentence = name + " must be " + whole_text(r.whole_values[0]);
    // With all three rocker values good this builds "1, -1 or 0"; the order is that of the value
    // lists above.
    for (size_t k = 1; k < r.whole_values.size(); ++k)
      r.sentence += (k + 1 == r.whole_values.size() ? " or " : ", ") + whole_text(r.whole_values[k]);
  }
  return r;
}

}  // namespace

std::string dimension_in_sentence(int dimension) {
  if (dimension < 0 || dimension >= dimension_count) return "no dimension";
  std::string name = dimension_short_names[static_cast<size_t>(dimension)];
  // The unit or the values it takes follow the name in the list.
  for (const char* tail : {", deg", " ("}) {
    const size_t at = name.find(tail);
    if (at != std::string::npos) name.erase(at);
  }
  // The cast to unsigned char matters because tolower is undefined for a negative char other than
  // EOF.
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return "the " + name;
}

std::optional<AssembleSpan> assemble_search_span(const GearModel& gear, int dimension) {
  if (dimension < 0 || dimension >= dimension_count || is_whole_number(dimension)) return std::nullopt;
  const double value = dimension_value(gear, dimension);
  if (!std::isfinite(value)) return std::nullopt;
  AssembleSpan span;
  switch (dimension_kind(dimension)) {
    case DimensionKind::angle:
      span = {value - advance_half_span_deg, value + advance_half_span_deg};
      break;
    case DimensionKind::ratio:
      // A ratio of 0.8 is searched from 0 to 1.6; a ratio of 0 would give an empty span, so 2
      // becomes the upper end.
      span = {0, 2 * std::fabs(value) > 0 ? 2 * std::fabs(value) : 2};
      break;
    default: {
      // With a rod of 6 and a value of 5 the span is 2 to 8. A rod length that is zero, negative
      // or not finite gives no scale, so the value's own magnitude, at least 1, stands in.
      double half = std::fabs(gear.ecc_rod_length) / 2;
      if (!std::isfinite(half) || half <= 0) half = std::max(std::fabs(value), 1.0);
      span = {value - half, value + half};
      break;
    }
  }
  // Raises the low end alone. For a negative size this can leave low above high, which
  // assemble_range reports as cannot_search.
  if (is_size_dimension(dimension)) span.low = std::max(span.low, assemble_grid_step);
  return span;
}

// Stops at the first failure, so work then holds the sweep that failed, or its earlier contents if
// mid-gear was not found. With no settings, finding mid-gear is enough for true.
bool gear_assembles(const GearModel& gear, std::span<const NotchingSetting> settings, SweepResult& work) {
  const MidGear mid = find_mid_gear_angle(gear);
  if (mid.fault != AssemblyFault::none) return false;
  SweepInput question;
  question.gear = gear;
  // Found anew for each trial gear, since moving a dimension can move mid-gear as well.
  question.mid_gear_angle = mid.angle;
  question.positions = crank_positions;
  for (const NotchingSetting& s : settings) {
    question.lifting_arm_angle = s.angle_rad;
    question.direction = crank_direction_for_setting(s.angle_rad);
    if (!sweep(question, work)) return false;
  }
  return true;
}

AssembleRange assemble_range(const AssembleRangeQuestion& q) {
  auto work = std::make_unique<SweepResult>();
  const std::string name = dimension_in_sentence(q.dimension);
  AssembleRange r;
  if (q.dimension < 0 || q.dimension >= dimension_count) {
    r.sentence = "there is no dimension " + std::to_string(q.dimension);
    return r;
  }
  if (is_whole_number(q.dimension)) return whole_value_range(q, *work);

  const double present = dimension_value(q.gear, q.dimension);
  const std::optional<AssembleSpan> span = q.span ? q.span : assemble_search_span(q.gear, q.dimension);
  // The ends round inward so that no value outside the span is tried. A span from 1.0002 to 1.0008
  // gives 1001 and 1000, holds no grid value, and is refused below.
  const std::optional<int64_t> k_low = span ? grid_number(span->low, true) : std::nullopt;
  const std::optional<int64_t> k_high = span ? grid_number(span->high, false) : std::nullopt;
  if (!std::isfinite(present) || !k_low || !k_high || *k_low > *k_high) {
    r.sentence = name + " cannot be searched for a value that assembles: its value or its span is not a "
                 "range of numbers the third decimal can step through";
    return r;
  }
  r.span = {grid_value(*k_low), grid_value(*k_high)};

  std::map<int64_t, bool> tried;
  auto assembles = [&](int64_t k) {
    const auto at = tried.find(k);
    if (at != tried.end()) return at->second;
    GearModel g = q.gear;
    set_dimension(g, q.dimension, grid_value(k));
    const bool ok = gear_assembles(g, q.settings, *work);
    tried.emplace(k, ok);
    return ok;
  };

  // The scan: evenly spaced grid numbers, both ends of the span included.
  std::vector<int64_t> scan;
  const int64_t width = *k_high - *k_low;
  for (int64_t j = 0; j < assemble_scan_points; ++j) {
    // The last j lands exactly on k_high. The product cannot overflow: width is at most 2^51 and j
    // at most 256.
    const int64_t k = *k_low + width * j / (assemble_scan_points - 1);
    // A span of fewer than 256 steps repeats numbers: a width of 10 leaves 11 distinct values.
    // They never decrease, so comparing with the last one is enough.
    if (scan.empty() || scan.back() != k) scan.push_back(k);
  }
  std::vector<bool> good(scan.size());
  std::optional<size_t> nearest;
  for (size_t j = 0; j < scan.size(); ++j) {
    good[j] = assembles(scan[j]);
    // The strict comparison keeps the lower value when two are equally far from the present one.
    if (good[j] && (!nearest || std::fabs(grid_value(scan[j]) - present) <
                                    std::fabs(grid_value(scan[*nearest]) - present)))
      nearest = j;
  }
  if (!nearest) {
    r.outcome = AssembleRangeOutcome::none_in_span;
    r.sentence = "no value of " + name + " from " + shown(q.dimension, r.span.low) + " to " +
                 shown(q.dimension, r.span.high) + " lets the gear assemble at every setting";
    return r;
  }

  // The run of assembling scan values around the nearest, each edge then
  // bisected on the grid between the scan value that assembles and the one
  // beyond it that does not.
  size_t first = *nearest, last = *nearest;
  while (first > 0 && good[first - 1]) --first;
  while (last + 1 < scan.size() && good[last + 1]) ++last;
  // Works in either direction and keeps to one rule: in assembles and out does not. From in = 3000
  // and out = 2977 the first middle is 2989, as the division truncates towards zero. The middle
  // lies strictly between the two while they are more than 1 apart, so the loop ends with them
  // adjacent.
  auto bisect = [&](int64_t in, int64_t out) {
    while (in - out > 1 || out - in > 1) {
      const int64_t mid = in + (out - in) / 2;
      (assembles(mid) ? in : out) = mid;
    }
    return in;
  };
  // At the scan's first value there is no failing neighbour to bisect against, and first - 1 would
  // wrap round; the span's end is then the edge. The high side mirrors this.
  const int64_t low = first == 0 ? scan.front() : bisect(scan[first], scan[first - 1]);
  const int64_t high = last + 1 == scan.size() ? scan.back() : bisect(scan[last], scan[last + 1]);

  r.outcome = AssembleRangeOutcome::found;
  r.low = grid_value(low);
  r.high = grid_value(high);
  r.low_is_span_end = first == 0;
  r.high_is_span_end = last + 1 == scan.size();
  // Compares numbers only: the present value may lie off the grid and is not itself tried here.
  r.holds_present = present >= r.low && present <= r.high;
  const std::string lo = shown(q.dimension, r.low), hi = shown(q.dimension, r.high);
  // An edge at the span's end is merely where the search stopped, so the sentence says so and
  // states as a limit just an edge that was bisected.
  if (r.low_is_span_end && r.high_is_span_end)
    r.sentence = name + " may lie anywhere from " + lo + " to " + hi + ", as far as was searched";
  else if (r.low_is_span_end)
    r.sentence = name + " must be at most " + hi + " (it assembles down to " + lo + ", as far as was searched)";
  else if (r.high_is_span_end)
    r.sentence = name + " must be at least " + lo + " (it assembles up to " + hi + ", as far as was searched)";
  else
    r.sentence = name + " must lie between " + lo + " and " + hi;
  return r;
}
