// Engine records for tests: one made from a name and a gear, and the bytes
// of a record file holding several, as the program would have written them.
#pragma once

#include <string>
#include <vector>

#include "engine/records/engine_record.h"

namespace test_support {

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
