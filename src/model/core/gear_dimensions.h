// The nineteen dimensions by their numbers (the numbers of the dimension
// table and the linkage diagram): what kind of figure each is, and a gear's
// value of one read or set by its number, as the review reads and sets it.
#pragma once

#include "model/core/gear_model.h"

enum class DimensionKind { length, angle, ratio, admission, rocker };
DimensionKind dimension_kind(int dimension);
bool is_whole_number(int dimension);  // admission and rocker

// The dimension's value as the dimension table gives it (16 and 17 widened
// from their integers); 0 for a number that names no dimension.
double dimension_value(const GearModel& gear, int dimension);
// Sets one dimension as the review does (16 and 17 truncated toward zero);
// every other field, the spare slot included, is left as it is. A number
// that names no dimension changes nothing.
void set_dimension(GearModel& gear, int dimension, double value);
