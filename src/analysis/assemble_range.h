// What would let a gear assemble: for a gear that cannot be set at
// mid-gear or locks at some setting, and one dimension (the one last
// changed), the values of that dimension, around the present one or
// nearest it, with which the gear assembles at mid-gear and goes round at
// every setting asked for, as a sentence such as "the hanger must lie
// between 3.210 and 4.870".
//
// How it is found
// - "Assembles" is what a new pass needs: the gear's own mid-gear is found
//   and every setting (degrees from that mid-gear, as a table holds them)
//   sweeps a whole turn without locking. The valve reference plays no part.
// - The values are those a user types: the grid of assemble_grid_step (a
//   thousandth of the dimension's unit, the third decimal every length is
//   shown with), within a search span (by default the value plus or minus
//   half the eccentric rod; a size kept above 0; the advance plus or minus
//   30 degrees; the rocker ratio from just above 0 to twice itself).
// - The span is scanned at assemble_scan_points evenly spaced grid values;
//   the assembling run of scan values nearest the present value is taken,
//   and each of its edges is bisected on the grid to the last value that
//   assembles, so both edges printed assemble and the grid value beyond
//   each does not. An edge at the span's end says so.
// - Between two scan values that assemble a narrow band that locks could
//   hide; the scan is fine enough for the gears this program is for, and
//   the edges themselves are exact to the grid.
// - Admission and the rocker type take whole values only: their hint names
//   those of their values that assemble.
//
// Pure computation: nothing drawn, no keys, no files, no program-wide state.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/notching_settings.h"
#include "model/core/gear_dimensions.h"
#include "model/core/model_core.h"

constexpr double assemble_grid_step = 0.001;
constexpr int assemble_scan_points = 257;

struct AssembleSpan {
  double low = 0;
  double high = 0;
};

// The span searched when none is given (see above); empty for a dimension
// of whole values, a number that names no dimension, or a value that is
// not a finite number.
std::optional<AssembleSpan> assemble_search_span(const GearModel& gear, int dimension);

// True when gear can be set at its own mid-gear and goes round at every
// setting. work holds each sweep.
bool gear_assembles(const GearModel& gear, std::span<const NotchingSetting> settings, SweepResult& work);

struct AssembleRangeQuestion {
  GearModel gear;                          // as it stands
  int dimension = 0;                       // the one to move
  std::vector<NotchingSetting> settings;   // every one must go round
  std::optional<AssembleSpan> span;        // default: assemble_search_span
};

enum class AssembleRangeOutcome {
  found,          // low to high assembles
  none_in_span,   // no value of the span's grid that was tried assembles
  whole_values,   // admission or rocker type: the values that assemble are listed
  cannot_search,  // no such dimension, a value that is no number, or a span too wide for the grid
};

struct AssembleRange {
  AssembleRangeOutcome outcome = AssembleRangeOutcome::cannot_search;
  AssembleSpan span;            // as searched (grid values)
  double low = 0, high = 0;     // found: the edges, both assembling grid values
  bool low_is_span_end = false;   // the gear still assembles at the span's low end
  bool high_is_span_end = false;  // and at its high end
  bool holds_present = false;     // the present value lies between low and high
  std::vector<double> whole_values;  // whole_values: those that assemble, in order
  std::string sentence;         // for the user, every outcome
};

AssembleRange assemble_range(const AssembleRangeQuestion& question);

// The dimension's name as a sentence takes it: the short name, its first
// letter small and its unit left out ("the hanger", "the advance").
std::string dimension_in_sentence(int dimension);
