// The engine record: a 30-byte name followed by the gear dimensions, 178
// bytes in the record file (little-endian, doubles IEEE 754 binary64,
// integers 16-bit two's complement, no gaps):
//   0 name[30] | 30 conrod_length | 38 crank_radius | 46 ecc_rod_length |
//   54 ecc_throw | 62 advance_deg | 70 pin_to_slot | 78 weighshaft_dx |
//   86 weighshaft_dy | 94 lifting_arm_radius | 102 spare | 110 hanger_length |
//   118 pin_spacing | 126 lifting_pin_circ | 134 lifting_pin_radial |
//   142 steam_lap | 150 exhaust_lap | 158 port_width | 166 admission (int16) |
//   168 rocker_type (int16) | 170 rocker_ratio
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/gear_model.h"

constexpr size_t engine_name_size = 30;  // room for 29 characters and the terminator
constexpr size_t record_size = 178;

struct EngineRecord {
  // Bytes after the terminator carry no meaning but are carried as they are.
  std::array<char, engine_name_size> name{};
  GearModel gear{};
};

using RecordBytes = std::array<uint8_t, record_size>;
RecordBytes encode_record(const EngineRecord& record);
EngineRecord decode_record(std::span<const uint8_t, record_size> bytes);

// The name up to its terminator, never past the field: a name without a
// terminator reads as its first 29 characters.
std::string record_name(const EngineRecord& record);
// Sets the name (cut to 29 characters) and zeroes the rest of the field.
void set_record_name(EngineRecord& record, const char* name);

// Empty when the two whole-number fields hold values the program works
// with, admission and rocker each -1, 0 or 1 (the values the what-if screen
// steps through; the summary itself says that an admission of 0 gives no
// valve events). Otherwise which field holds what, for a message that
// refuses the record: "its rocker is -32768, outside -1 to 1". Such a
// record is damaged: the sweep would take the value as a factor of the
// valve's travel.
std::optional<std::string> whole_number_fault(const EngineRecord& record);
