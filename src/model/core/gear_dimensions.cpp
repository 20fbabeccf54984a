#include "model/core/gear_dimensions.h"

#include <cstddef>

namespace {

constexpr int advance_dimension = 4;
constexpr int admission_dimension = 16;
constexpr int rocker_type_dimension = 17;
constexpr int rocker_ratio_dimension = 18;

}  // namespace

DimensionKind dimension_kind(int dimension) {
  switch (dimension) {
    case advance_dimension:
      return DimensionKind::angle;
    case admission_dimension:
      return DimensionKind::admission;
    case rocker_type_dimension:
      return DimensionKind::rocker;
    case rocker_ratio_dimension:
      return DimensionKind::ratio;
    default:
      return DimensionKind::length;
  }
}

bool is_whole_number(int dimension) {
  const DimensionKind kind = dimension_kind(dimension);
  return kind == DimensionKind::admission || kind == DimensionKind::rocker;
}

double dimension_value(const GearModel& gear, int dimension) {
  if (dimension < 0 || dimension >= dimension_count) return 0;
  GearModel copy = gear;
  Dimensions dims{};
  transfer_dimensions(copy, dims, 1);
  return dims[static_cast<std::size_t>(dimension)];
}

void set_dimension(GearModel& gear, int dimension, double value) {
  if (dimension < 0 || dimension >= dimension_count) return;
  Dimensions dims{};
  transfer_dimensions(gear, dims, 1);
  dims[static_cast<std::size_t>(dimension)] = value;
  transfer_dimensions(gear, dims, 0);
}
