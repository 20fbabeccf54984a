// The nineteen dimensions by their numbers: the numbers of the dimension
// table and of the linkage diagram. The one place that says which field of
// a GearModel dimension i is, what kind of figure it is, and how a value is
// read from or put into a gear by its number, as the review reads and sets
// it (the two whole-number dimensions, admission and rocker type, held as
// 16-bit integers in the gear).
#pragma once

#include <array>

#include "model/core/gear_model.h"

constexpr int dimension_count = 19;
// The editable form: entry i is dimension i.
using Dimensions = std::array<double, dimension_count>;

// A short name for each, in dimension order, short enough for a screen's
// list ("Hanger", "Weighshaft, horiz."): the screens, the commands and the
// analysis's sentences name a dimension by it.
extern const std::array<const char*, dimension_count> dimension_short_names;

// Every dimension of the gear (16 and 17 widened exactly).
Dimensions dimensions_of(const GearModel& gear);
// Every dimension into the gear (16 and 17 truncated toward zero, saturated
// to the 16-bit range); the spare slot is never touched.
void set_dimensions(GearModel& gear, const Dimensions& dims);

enum class DimensionKind { length, angle, ratio, admission, rocker };
DimensionKind dimension_kind(int dimension);
bool is_whole_number(int dimension);  // admission and rocker
// A dimension that is a size (a rod, a radius, the throw, the lifting arm,
// the hanger, the pin spacing, the port, the rocker ratio): above zero in
// any gear that can be built.
bool is_size_dimension(int dimension);

// The dimension's value as the dimension table gives it; 0 for a number
// that names no dimension.
double dimension_value(const GearModel& gear, int dimension);
// Sets one dimension as the review does; every other field, the spare slot
// included, is left as it is. A number that names no dimension changes
// nothing.
void set_dimension(GearModel& gear, int dimension, double value);
