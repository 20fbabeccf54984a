// A new engine appended from the command line: all or nothing at every file
// operation, nothing written when the name is taken, and a file that is
// missing or not a regular file refused without anything made.
#include "records/record_append.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_sweep.h"
#include "platform/console.h"
#include "record_test_support.h"

namespace {

using namespace record_test;

class RecordAppend : public RecordFileTest {
 protected:
  void SetUp() override {
    RecordFileTest::SetUp();
    // Enough records that the file is read and written in several pieces.
    stored = numbered_records(500);
  }
  void TearDown() override {
    file_access::disarm_faults();
    RecordFileTest::TearDown();
  }
  std::vector<EngineRecord> stored;
};

// The descriptors the process holds: an append leaves none of its own open.
size_t open_descriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST_F(RecordAppend, IsAllOrNothingAtEveryOperation) {
  const EngineRecord added = make_record("Optimised", 77);
  std::vector<EngineRecord> after = stored;
  after.push_back(added);
  const size_t open_before = open_descriptors();
  run_fault_sweep({"append of a new engine", stored, after, std::nullopt, [](RecordWork&) {},
                   [&](RecordWork&) {
                     if (append_new_record(data_name, added) == AppendOutcome::stored) end_program(0);
                   },
                   0});
  // Nothing is left open for a later operation, however the append ended.
  EXPECT_EQ(open_descriptors(), open_before);
}

TEST_F(RecordAppend, ATakenNameWritesNothing) {
  const std::string bytes = file_of(stored);
  write_file(data_name, bytes);
  const size_t open_before = open_descriptors();
  // The exact name counts: a record that only shares its first four
  // characters leaves the name free.
  EXPECT_EQ(append_new_record(data_name, make_record("Engine123", 5)), AppendOutcome::name_taken);
  EXPECT_EQ(read_file(data_name), bytes);
  EXPECT_EQ(append_new_record(data_name, make_record("Engi", 5)), AppendOutcome::stored);
  EXPECT_EQ(names_in(read_file(data_name)).back(), "Engi");
  EXPECT_EQ(read_file(data_name).substr(0, bytes.size()), bytes);
  EXPECT_EQ(open_descriptors(), open_before);
}

TEST_F(RecordAppend, ADamagedTailGivesItsPlaceToTheNewRecord) {
  const std::string bytes = file_of({stored[0], stored[1]});
  write_file(data_name, bytes + std::string(100, '\x7f'));
  const EngineRecord added = make_record("Optimised", 9);
  EXPECT_EQ(append_new_record(data_name, added), AppendOutcome::stored);
  EXPECT_EQ(read_file(data_name), bytes + bytes_of(added));
}

TEST_F(RecordAppend, AMissingOrOddFileIsRefusedAndNothingMade) {
  EXPECT_EQ(run_to_end([] { append_new_record(data_name, make_record("New", 1)); }), 1);
  EXPECT_FALSE(std::filesystem::exists(data_name));
  std::filesystem::create_directory(data_name);
  console_reset_transcript();
  EXPECT_EQ(run_to_end([] { append_new_record(data_name, make_record("New", 1)); }), 1);
  EXPECT_NE(console_transcript().find("Failed to open 'Data' file: Is a directory"), std::string::npos)
      << console_transcript();
  EXPECT_TRUE(std::filesystem::is_empty(data_name));
  // A pipe opens without waiting, and is refused unread.
  std::filesystem::remove(data_name);
  ASSERT_EQ(mkfifo(data_name, 0600), 0);
  console_reset_transcript();
  EXPECT_EQ(run_to_end([] { append_new_record(data_name, make_record("New", 1)); }), 1);
  EXPECT_NE(console_transcript().find("not a regular file"), std::string::npos) << console_transcript();
  EXPECT_TRUE(std::filesystem::is_fifo(data_name));
}

}  // namespace
