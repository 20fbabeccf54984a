#include "records/engine_record.h"

#include <algorithm>
#include <cstring>

// The record is packed field by field, each in little-endian order, so the
// file reads the same whatever the layout of the struct in memory and
// whatever the byte order of the machine.
namespace {

constexpr size_t gear_offset = engine_name_size;  // the gear block follows the name

void put_u64(uint8_t* at, uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t get_u64(const uint8_t* at) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(at[i]) << (8 * i);
  return v;
}

void put_double(uint8_t* at, double d) {
  static_assert(sizeof(double) == 8, "doubles are stored as IEEE 754 binary64");
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  put_u64(at, bits);
}

double get_double(const uint8_t* at) {
  const uint64_t bits = get_u64(at);
  double d = 0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void put_int16(uint8_t* at, int16_t v) {
  const auto u = static_cast<uint16_t>(v);  // two's complement
  at[0] = static_cast<uint8_t>(u & 0xFF);
  at[1] = static_cast<uint8_t>(u >> 8);
}

int16_t get_int16(const uint8_t* at) {
  const auto u = static_cast<uint16_t>(at[0] | (at[1] << 8));
  return static_cast<int16_t>(u);  // two's complement (guaranteed since C++20)
}

// One entry per field of the gear block, in stored order, with its offset
// in the record; the integer fields are handled apart.
struct DoubleField {
  size_t offset;
  double GearModel::*field;
};

constexpr DoubleField double_fields[] = {
    {30, &GearModel::conrod_length},      {38, &GearModel::crank_radius},
    {46, &GearModel::ecc_rod_length},     {54, &GearModel::ecc_throw},
    {62, &GearModel::advance_deg},        {70, &GearModel::pin_to_slot},
    {78, &GearModel::weighshaft_dx},      {86, &GearModel::weighshaft_dy},
    {94, &GearModel::lifting_arm_radius}, {102, &GearModel::spare},
    {110, &GearModel::hanger_length},     {118, &GearModel::pin_spacing},
    {126, &GearModel::lifting_pin_circ},  {134, &GearModel::lifting_pin_radial},
    {142, &GearModel::steam_lap},         {150, &GearModel::exhaust_lap},
    {158, &GearModel::port_width},        {170, &GearModel::rocker_ratio},
};
constexpr size_t admission_offset = 166;
constexpr size_t rocker_type_offset = 168;

static_assert(gear_offset == 30);
static_assert(rocker_type_offset + 2 == 170 && 170 + 8 == record_size);

}  // namespace

RecordBytes encode_record(const EngineRecord& record) {
  RecordBytes bytes{};
  std::memcpy(bytes.data(), record.name.data(), engine_name_size);
  for (const DoubleField& f : double_fields) put_double(bytes.data() + f.offset, record.gear.*f.field);
  put_int16(bytes.data() + admission_offset, record.gear.admission);
  put_int16(bytes.data() + rocker_type_offset, record.gear.rocker_type);
  return bytes;
}

EngineRecord decode_record(std::span<const uint8_t, record_size> bytes) {
  EngineRecord record;
  std::memcpy(record.name.data(), bytes.data(), engine_name_size);
  for (const DoubleField& f : double_fields) record.gear.*f.field = get_double(bytes.data() + f.offset);
  record.gear.admission = get_int16(bytes.data() + admission_offset);
  record.gear.rocker_type = get_int16(bytes.data() + rocker_type_offset);
  return record;
}

std::string record_name(const EngineRecord& record) {
  const char* begin = record.name.data();
  // A damaged name without a terminator still reads as at most 29
  // characters, as if its last byte were the terminator.
  const char* end = std::find(begin, begin + engine_name_size - 1, '\0');
  return std::string(begin, end);
}

void set_record_name(EngineRecord& record, const char* name) {
  record.name.fill('\0');
  if (name == nullptr) return;
  const size_t length = strnlen(name, engine_name_size - 1);
  std::memcpy(record.name.data(), name, length);
}

std::optional<std::string> whole_number_fault(const EngineRecord& record) {
  const struct {
    const char* field;
    int16_t value;
  } fields[] = {{"admission", record.gear.admission}, {"rocker", record.gear.rocker_type}};
  for (const auto& f : fields)
    if (f.value < -1 || f.value > 1)
      return std::string("its ") + f.field + " is " + std::to_string(f.value) + ", outside -1 to 1";
  return std::nullopt;
}
