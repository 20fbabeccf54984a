// What the record tests share: records with every field distinct, files of
// records written and read back as bytes, and a fixture giving each test a
// fresh temporary folder, headless keyboard, and a record file state and
// engine of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "records/engine_record.h"
#include "records/record_file.h"
#include "support/record_support.h"
#include "support/test_support.h"

namespace record_test {

using test_support::read_file;
using test_support::run_to_end;
using test_support::TempDir;
using test_support::write_file;

constexpr const char* data_name = "lkw_data.dat";
constexpr const char* temp_name = "temp.dat";

using test_support::numbered_gear;

inline EngineRecord make_record(const std::string& name, double base) {
  EngineRecord r;
  set_record_name(r, name.c_str());
  r.gear = numbered_gear(base);
  return r;
}

// count records named Engine000, Engine001, ..., each gear numbered from
// its index: enough of them and the file is read and written in pieces.
inline std::vector<EngineRecord> numbered_records(int count) {
  std::vector<EngineRecord> records;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Engine%03d", i);
    records.push_back(make_record(name, i));
  }
  return records;
}

inline std::string bytes_of(const EngineRecord& r) {
  const RecordBytes b = encode_record(r);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

inline std::string file_of(const std::vector<EngineRecord>& records) {
  std::string bytes;
  for (const EngineRecord& r : records) bytes += bytes_of(r);
  return bytes;
}

// The whole records of a file's bytes, in order.
inline std::vector<EngineRecord> records_in(const std::string& bytes) {
  std::vector<EngineRecord> records;
  for (size_t at = 0; at + record_size <= bytes.size(); at += record_size) {
    RecordBytes b;
    std::memcpy(b.data(), bytes.data() + at, record_size);
    records.push_back(decode_record(b));
  }
  return records;
}

inline std::vector<std::string> names_in(const std::string& bytes) {
  std::vector<std::string> names;
  for (const EngineRecord& r : records_in(bytes)) names.push_back(record_name(r));
  return names;
}

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::start_headless(); }

  // Writes the file and opens it, as the selection does; returns the
  // count of the first listing.
  RecordCount open_with(const std::string& bytes) {
    write_file(data_name, bytes);
    record_file_op(file_state, engine, "", 'I', data_name, "");
    return record_file_op(file_state, engine, "", 'V', data_name, "");
  }
  RecordCount op(const std::string& name, char code) {
    return record_file_op(file_state, engine, name.c_str(), code, data_name, code == 'D' ? temp_name : "");
  }

  TempDir dir_;
  // After the folder, so the file is closed before the folder goes.
  RecordFileState file_state;
  EngineRecord engine;  // what 'L' loads into and 'S' stores
};

}  // namespace record_test
