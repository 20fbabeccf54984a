// What the whole-program tests share: a fresh working folder per test with
// a record file of sample engines, keys as the user types them, the program
// run as a process, and "results.txt" read back row by row.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "records/engine_record.h"
#include "flow/process_runner.h"
#include "model/gear_model.h"
#include "support/record_support.h"
#include "support/sample_gears.h"
#include "support/test_support.h"

namespace flow_test {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// The stored engines: a 5-inch-gauge locomotive in inches, a full-size
// express engine in millimetres. Their first four letters differ.
constexpr const char* loco_name = "Jubilee5in";
constexpr const char* loco_prefix = "Jubi";
constexpr const char* express_name = "Express18x26";

using test_support::make_record;

inline std::string record_bytes(const std::vector<EngineRecord>& records) {
  return test_support::record_file_bytes(records);
}

inline std::vector<EngineRecord> decode_records(const std::string& bytes) {
  std::vector<EngineRecord> records;
  for (size_t at = 0; at + record_size <= bytes.size(); at += record_size) {
    std::array<uint8_t, record_size> b{};
    std::memcpy(b.data(), bytes.data() + at, record_size);
    records.push_back(decode_record(b));
  }
  return records;
}

inline std::string sample_record_file() {
  return record_bytes({make_record(loco_name, sample_gears::model_locomotive()),
                       make_record(express_name, sample_gears::full_size())});
}

// Keys as typed: the text of a field, then Enter.
inline std::string typed(const std::string& text) { return text + "\r"; }
inline std::string enters(int n) { return std::string(static_cast<size_t>(n), '\r'); }

// The first keys of the overview's pass: pick the locomotive by its first
// four letters, confirm, no modifications, no save, the equal-lead angle,
// any key after the die deflection. The menu is next.
inline std::string pass_to_menu(const std::string& angle) {
  return typed(loco_prefix) + "Y" + "N" + "N" + typed(angle) + " ";
}

// The nineteen dimensions of a gear as a user types them, each with Enter.
inline std::string typed_dimensions(GearModel gear) {
  Dimensions dims = dimensions_of(gear);
  std::string keys;
  for (double d : dims) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", d);
    keys += typed(text);
  }
  return keys;
}

struct ResultRow {
  int crank = 0;
  double piston = 0;
  double valve = 0;
};

// "results.txt" as written: every line, and the rows parsed from line 4 on.
struct ResultsFile {
  std::vector<std::string> lines;
  std::vector<ResultRow> rows;
  bool rows_well_formed = true;  // every line after the heading parsed as a row

  static ResultsFile read(const std::filesystem::path& path) {
    ResultsFile f;
    std::istringstream in(read_file(path));
    std::string line;
    while (std::getline(in, line)) f.lines.push_back(line);
    for (size_t i = 3; i < f.lines.size(); ++i) {
      ResultRow r;
      char tail = 0;
      if (std::sscanf(f.lines[i].c_str(), "  %10d, %10lf,  %10lf%c", &r.crank, &r.piston, &r.valve,
                      &tail) != 3)
        f.rows_well_formed = false;
      f.rows.push_back(r);
    }
    return f;
  }
};

// Every test starts in an empty folder of its own, which is also the
// program's working folder.
class FlowTest : public ::testing::Test {
 protected:
  // Runs the headless program here with these keys (from standard input).
  ProcessResult run_headless(const std::string& keys, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless", "--keys", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    ProcessOptions options = in_dir();
    options.stdin_bytes = keys;
    return run_linkwright(args, options);
  }

  // Options for a run with this folder as the working folder.
  ProcessOptions in_dir() const {
    ProcessOptions options;
    options.working_dir = dir.path();
    options.timeout_seconds = 60;
    return options;
  }

  void write_samples() { write_file(dir.path() / "lkw_data.dat", sample_record_file()); }
  std::filesystem::path here(const char* name) const { return dir.path() / name; }

  TempDir dir;
};

// What a run said, for failure messages.
inline std::string describe(const ProcessResult& r) {
  std::ostringstream s;
  s << "status " << r.status << (r.timed_out ? " (timed out)" : "") << " signal " << r.signal << "\n--- stdout:\n"
    << r.out << "\n--- stderr:\n"
    << r.err;
  return s.str();
}

inline size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace flow_test
