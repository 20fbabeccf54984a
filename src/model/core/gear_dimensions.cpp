/*
 * Ties each dimension number to its GearModel field: numbers 0 to 15 go through a table of member
 * pointers, the last three through switches, since two of them are int16_t and cannot sit in a
 * table of pointers to double. The whole-array functions loop over the single-value ones, so both
 * forms agree on what a number means. Kinds and sizes are chosen by number in switches of their
 * own, which have to follow any renumbering.
 */
#include "model/core/gear_dimensions.h"

#include <cstddef>

const std::array<const char*, dimension_count> dimension_short_names = {
    "Connecting rod",  "Crank radius",       "Eccentric rod",       "Eccentric throw", "Advance, deg",
    "Rod pin to slot", "Weighshaft, horiz.", "Weighshaft, vert.",   "Lifting arm",     "Hanger",
    "Rod pin spacing", "Lifting pin, circ.", "Lifting pin, radial", "Steam lap",       "Exhaust lap",
    "Port width",      "Admission (1/-1)",   "Rocker (0/1/-1)",     "Rocker ratio",
};

namespace {

constexpr int advance_dimension = 4;
// Doubles as the length of real_fields: a number below 16 indexes the table, and 16 is the first
// that does not.
constexpr int admission_dimension = 16;
constexpr int rocker_type_dimension = 17;
constexpr int rocker_ratio_dimension = 18;

// The real-valued dimensions 0 to 15 in table order, then the ratio (18);
// the spare slot is not among them.
constexpr double GearModel::*real_fields[] = {
    &GearModel::conrod_length,      &GearModel::crank_radius,  &GearModel::ecc_rod_length,
    &GearModel::ecc_throw,          &GearModel::advance_deg,   &GearModel::pin_to_slot,
    &GearModel::weighshaft_dx,      &GearModel::weighshaft_dy, &GearModel::lifting_arm_radius,
    &GearModel::hanger_length,      &GearModel::pin_spacing,   &GearModel::lifting_pin_circ,
    &GearModel::lifting_pin_radial, &GearModel::steam_lap,     &GearModel::exhaust_lap,
    &GearModel::port_width,
};
// A missing or extra entry stops the build; two entries swapped would still compile.
static_assert(std::size(real_fields) == admission_dimension);

}  // namespace

double dimension_value(const GearModel& gear, int dimension) {
  if (dimension >= 0 && dimension < admission_dimension) return gear.*real_fields[dimension];
  switch (dimension) {
    case admission_dimension: return gear.admission;
    case rocker_type_dimension: return gear.rocker_type;
    case rocker_ratio_dimension: return gear.rocker_ratio;
    default: return 0;
  }
}

void set_dimension(GearModel& gear, int dimension, double value) {
  if (dimension >= 0 && dimension < admission_dimension) {
    gear.*real_fields[dimension] = value;
    return;
  }
  switch (dimension) {
    // 2.9 is stored as 2 and -1.7 as -1, so reading the dimension back can differ from the value
    // set.
    case admission_dimension: gear.admission = to_int16_saturated(value); break;
    case rocker_type_dimension: gear.rocker_type = to_int16_saturated(value); break;
    case rocker_ratio_dimension: gear.rocker_ratio = value; break;
    default: break;
  }
}

Dimensions dimensions_of(const GearModel& gear) {
  Dimensions dims{};
  for (int i = 0; i < dimension_count; ++i) dims[static_cast<std::size_t>(i)] = dimension_value(gear, i);
  return dims;
}

void set_dimensions(GearModel& gear, const Dimensions& dims) {
  for (int i = 0; i < dimension_count; ++i) set_dimension(gear, i, dims[static_cast<std::size_t>(i)]);
}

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
    // Numbers that name no dimension, such as -1 or 19, land here too.
    default:
      return DimensionKind::length;
  }
}

bool is_whole_number(int dimension) {
  const DimensionKind kind = dimension_kind(dimension);
  return kind == DimensionKind::admission || kind == DimensionKind::rocker;
}

bool is_size_dimension(int dimension) {
  switch (dimension) {
    // Left out are the signed offsets (5, 11, 12), the weighshaft position, the advance angle, the
    // laps and the two whole-number codes.
    case 0: case 1: case 2: case 3: case 8: case 9: case 10: case 15: case 18:
      return true;
    default:
      return false;
  }
}
