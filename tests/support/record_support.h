// Engine records for tests: a gear with every field distinct, a record made
// from a name and a gear, and the bytes of a record file holding several, as
// the program would have written them.
#pragma once

#include <string>
#include <vector>

#include "records/engine_record.h"

namespace test_support {

// Every field distinct and derived from base (the spare slot too), so a
// field stored in the wrong place or a record mixed with another shows.
inline GearModel numbered_gear(double base) {
  GearModel g;
  g.conrod_length = base + 0.5;
  g.crank_radius = base + 1.25;
  g.ecc_rod_length = base + 2.5;
  g.ecc_throw = base + 3.75;
  g.advance_deg = base + 4.5;
  g.pin_to_slot = -(base + 5.25);
  g.weighshaft_dx = base + 6.5;
  g.weighshaft_dy = base + 7.75;
  g.lifting_arm_radius = base + 8.5;
  g.spare = base + 99.125;
  g.hanger_length = base + 9.25;
  g.pin_spacing = base + 10.5;
  g.lifting_pin_circ = -(base + 11.75);
  g.lifting_pin_radial = base + 12.5;
  g.steam_lap = base + 13.25;
  g.exhaust_lap = base + 14.5;
  g.port_width = base + 15.75;
  g.admission = -1;
  g.rocker_type = static_cast<int16_t>(-300 - static_cast<int>(base));
  g.rocker_ratio = base + 18.5;
  return g;
}

inline EngineRecord make_record(const char* name, const GearModel& gear) {
  EngineRecord r;
  set_record_name(r, name);
  r.gear = gear;
  return r;
}

inline std::string record_file_bytes(const std::vector<EngineRecord>& records) {
  std::string bytes;
  for (const EngineRecord& r : records) {
    const RecordBytes b = encode_record(r);
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return bytes;
}

}  // namespace test_support
