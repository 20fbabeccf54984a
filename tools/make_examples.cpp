// Writes the sample engine file that a new user starts with:
//
//   make_examples examples/lkw_data.dat
//
// The file is an ordinary record file, written through the program's own
// record packing, so it is exactly what the program would have stored had
// the engines been typed in by hand. Each engine solves at every crank
// position for lifting-arm settings from 20 degrees above to 20 degrees
// below mid-gear.
//
// The engines themselves are in examples/sample_engines.h.
#include <cstdio>
#include <fstream>
#include <vector>

#include "records/engine_record.h"
#include "examples/sample_engines.h"

namespace {

struct SampleEngine {
  const char* name;  // at most 15 characters from '0' to 'z', as the name field takes them
  GearModel gear;
};

std::vector<SampleEngine> shipped_engines() {
  return {
      {"Gauge5inch", sample_engines::five_inch_gauge()},
      {"Express18x26mm", sample_engines::express_18x26()},
      {"Slide3half", sample_engines::slide_valve_3half()},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: make_examples FILE\n"
                         "Writes the sample engines as a Linkwright record file.\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const std::vector<SampleEngine> engines = shipped_engines();
  for (const SampleEngine& engine : engines) {
    EngineRecord record;
    set_record_name(record, engine.name);
    record.gear = engine.gear;
    const RecordBytes bytes = encode_record(record);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  out.close();
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%s: %zu engines, %zu bytes\n", argv[1], engines.size(), engines.size() * record_size);
  return 0;
}
