// The record file under faults: every operation of a store, an append and a
// deletion made to fail or to be a crash point; read failures; what reaches
// the disk, and in which order.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "fault_sweep.h"
#include "platform/console.h"
#include "platform/file_access.h"
#include "platform/file_faults.h"
#include "record_test_support.h"

namespace {

using namespace record_test;
using file_access::Fault;
using file_access::FaultKind;
using file_access::Operation;

class RecordFaults : public RecordFileTest {
 protected:
  void SetUp() override {
    RecordFileTest::SetUp();
    // Enough records that the file is read and written in several pieces.
    stored = numbered_records(500);
  }
  void TearDown() override {
    file_access::disarm_faults();
    file_access::stop_trace();
    RecordFileTest::TearDown();
  }
  // Opened and listed, as the selection leaves it.
  static void open_stored(RecordFileState& file, EngineRecord& into) {
    test_support::start_headless();
    record_file_op(file, into, "", 'I', data_name, "");
    record_file_op(file, into, "", 'V', data_name, "");
  }
  void open_stored() { open_stored(file_state, engine); }
  std::vector<EngineRecord> stored;
};

TEST_F(RecordFaults, AStoreInPlaceIsAllOrNothingAtEveryOperation) {
  const EngineRecord changed = make_record("Engine250", 9000);
  std::vector<EngineRecord> after = stored;
  after[250] = changed;
  run_fault_sweep({"store in place", stored, after, std::nullopt,
                   [&](RecordWork& w) {
                     open_stored(w.file, w.engine);
                     w.engine = changed;
                   },
                   [](RecordWork& w) { record_file_op(w.file, w.engine, "Engine250", 'S', data_name, ""); }});
}

TEST_F(RecordFaults, AStoreThatAppendsIsAllOrNothingAtEveryOperation) {
  const EngineRecord added = make_record("Newcomer", 77);
  std::vector<EngineRecord> after = stored;
  after.push_back(added);
  run_fault_sweep({"append", stored, after, std::nullopt,
                   [&](RecordWork& w) {
                     open_stored(w.file, w.engine);
                     w.engine = added;
                   },
                   [](RecordWork& w) { record_file_op(w.file, w.engine, "Newcomer", 'S', data_name, ""); }});
}

TEST_F(RecordFaults, ANewEngineCreatedOnLoadingIsAllOrNothingAtEveryOperation) {
  std::vector<EngineRecord> after = stored;
  after.push_back(test_support::make_record("Fresh", GearModel{}));
  run_fault_sweep({"load of a new name", stored, after, std::nullopt,
                   [](RecordWork& w) { open_stored(w.file, w.engine); },
                   [](RecordWork& w) { record_file_op(w.file, w.engine, "Fresh", 'L', data_name, ""); }});
}

TEST_F(RecordFaults, ADeletionIsAllOrNothingAtEveryOperation) {
  std::vector<EngineRecord> after = stored;
  after.erase(after.begin() + 123);
  std::vector<EngineRecord> scratch = stored;
  std::memcpy(scratch[123].name.data(), "zzzzzz", 7);
  run_fault_sweep({"deletion", stored, after, scratch, [](RecordWork& w) { open_stored(w.file, w.engine); },
                   [](RecordWork& w) {
                     record_file_op(w.file, w.engine, "Engine123", 'D', data_name, temp_name);
                   }});
}

// --- read failures --------------------------------------------------------

struct ReadCase {
  const char* what;
  char op;
  const char* name;
};

class ReadFailure : public RecordFaults, public ::testing::WithParamInterface<ReadCase> {};

// A read failure is never taken for the end of the file: the program ends
// with the reason, and nothing is written (a new engine is not created
// again, a save does not append a second record of the same name).
TEST_P(ReadFailure, IsReportedWithItsReasonAndNothingIsWritten) {
  const ReadCase c = GetParam();
  const std::string bytes = file_of(stored);
  write_file(data_name, bytes);
  open_stored();
  engine = stored[400];
  for (long n : {1L, 2L}) {  // the first piece, and one further in
    SCOPED_TRACE(n);
    console_reset_transcript();
    file_access::arm_fault(Fault{n, FaultKind::fail, EIO, false, Operation::read});
    const int status =
        run_to_end([&] { record_file_op(file_state, engine, c.name, c.op, data_name, temp_name); });
    ASSERT_TRUE(file_access::fault_triggered());
    file_access::disarm_faults();
    EXPECT_EQ(status, 1);
    EXPECT_NE(console_transcript().find("Failed to read 'Data' file: Input/output error\n"),
              std::string::npos)
        << console_transcript();
    EXPECT_EQ(console_transcript().find("Record stored"), std::string::npos);
    EXPECT_EQ(read_file(data_name), bytes);
    EXPECT_EQ(strays(), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(temp_name));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFailure,
                         ::testing::Values(ReadCase{"listing", 'V', ""},
                                           ReadCase{"loading a stored name", 'L', "Engine400"},
                                           ReadCase{"loading a new name", 'L', "Fresh"},
                                           ReadCase{"storing", 'S', "Engine400"},
                                           ReadCase{"deleting", 'D', "Engine400"}),
                         [](const auto& param_info) {
                           std::string n = param_info.param.what;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

// --- failures that leave the file as it was -----------------------------------

struct FailureCase {
  const char* what;
  char op;
  const char* name;
  Fault fault;
  const char* message;  // the start of the console text
};

class FailedChange : public RecordFaults, public ::testing::WithParamInterface<FailureCase> {};

// A full disk, a read-only folder or file system (as any user, root
// included: the refusal comes through the file layer), a device error:
// the program ends with status 1 and the reason, the record file and the
// folder exactly as they were.
TEST_P(FailedChange, EndsWithTheReasonAndLeavesTheFileAsItWas) {
  const FailureCase c = GetParam();
  const std::string bytes = file_of(stored);
  write_file(data_name, bytes);
  open_stored();
  engine = make_record(c.name, 5);
  console_reset_transcript();
  file_access::arm_fault(c.fault);
  EXPECT_EQ(run_to_end([&] { record_file_op(file_state, engine, c.name, c.op, data_name, temp_name); }),
            1);
  EXPECT_TRUE(file_access::fault_triggered());
  file_access::disarm_faults();
  EXPECT_NE(console_transcript().find(c.message), std::string::npos) << console_transcript();
  EXPECT_EQ(console_transcript().find("Record stored"), std::string::npos);
  EXPECT_EQ(read_file(data_name), bytes);
  EXPECT_EQ(strays(), std::vector<std::string>{});
}

// The at-th operation of this kind fails with error; a full disk fails
// every write from the at-th on.
Fault nth(Operation op, int error, long at = 1) { return Fault{at, FaultKind::fail, error, false, op}; }
Fault full_disk_from(long write) { return Fault{write, FaultKind::fail, ENOSPC, true, Operation::write}; }

// A change first takes the lock of the file's changes: its first opening
// makes the lock file (here, where none stands yet), whose owner and
// permission bits are set then; the second opens the record file again as
// it now stands; the third is that of a new file: the new record file for a
// store, the scratch copy for a deletion (whose fourth is the new record
// file). A folder that refuses new files refuses the lock file first; with
// a lock file already there, the new file. The scratch copy takes two
// writes; its check is the fourth stat, after those of the record file,
// the lock file and the file opened again.
constexpr long lock_file_opening = 1;
constexpr long new_file_opening = 3;
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedChange,
    ::testing::Values(
        FailureCase{"store_read_only_folder", 'S', "Engine010", nth(Operation::open, EACCES, lock_file_opening),
                    "Failed to lock 'Data' file: Permission denied\n"},
        FailureCase{"store_read_only_file_system", 'S', "Engine010", nth(Operation::open, EROFS, lock_file_opening),
                    "Failed to lock 'Data' file: Read-only file system\n"},
        FailureCase{"store_lock_refused", 'S', "Engine010", nth(Operation::lock, EIO),
                    "Failed to lock 'Data' file: Input/output error\n"},
        FailureCase{"store_new_file_refused", 'S', "Engine010", nth(Operation::open, EACCES, new_file_opening),
                    "Failed to write 'Data' file: Permission denied\n"},
        FailureCase{"store_full_disk", 'S', "Engine010", full_disk_from(1),
                    "Failed to write 'Data' file: No space left on device\n"},
        FailureCase{"store_sync_fails", 'S', "Engine010", nth(Operation::sync, EIO),
                    "Failed to write 'Data' file: Input/output error\n"},
        FailureCase{"store_mode_refused", 'S', "Engine010", nth(Operation::set_mode, EPERM, 2),
                    "Failed to write 'Data' file: Operation not permitted\n"},
        FailureCase{"append_read_only_folder", 'S', "Newcomer", nth(Operation::open, EACCES, lock_file_opening),
                    "Failed to lock 'Data' file: Permission denied\n"},
        FailureCase{"append_new_file_refused", 'S', "Newcomer", nth(Operation::open, EACCES, new_file_opening),
                    "Record not found - storing new record \nFailed to read 'Data' file for appending: Permission "
                    "denied\n"},
        FailureCase{"append_new_file_fails", 'S', "Newcomer", nth(Operation::open, EIO, new_file_opening),
                    "Failed to read 'Data' file for appending: Input/output error\n"},
        FailureCase{"append_full_disk", 'S', "Newcomer", full_disk_from(1),
                    "Failed to write 'Data' file: No space left on device\n"},
        FailureCase{"append_rename_fails", 'S', "Newcomer", nth(Operation::rename, EIO),
                    "Failed to write 'Data' file: Input/output error\n"},
        FailureCase{"delete_read_only_folder", 'D', "Engine010", nth(Operation::open, EROFS, lock_file_opening),
                    "Failed to lock 'Data' file: Read-only file system\n"},
        FailureCase{"delete_scratch_copy_refused", 'D', "Engine010", nth(Operation::open, EROFS, new_file_opening),
                    "Failed to open 'Temp' file\n"},
        FailureCase{"delete_new_record_file_refused", 'D', "Engine010",
                    nth(Operation::open, EACCES, new_file_opening + 1), "Failed to open 'Data' file: Permission denied\n"},
        FailureCase{"delete_full_disk_at_the_copy", 'D', "Engine010", full_disk_from(1),
                    "Failed to write 'Temp' file: No space left on device\n"},
        FailureCase{"delete_full_disk_at_the_new_file", 'D', "Engine010", full_disk_from(3),
                    "Failed to write 'Data' file: No space left on device\n"},
        FailureCase{"delete_check_fails", 'D', "Engine010", nth(Operation::stat, EIO, 4),
                    "Failed to write 'Temp' file: Input/output error\n"}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

// A deletion that fails after the scratch copy leaves that copy, and the
// record file without any marker.
TEST_F(RecordFaults, ADeletionFailingAfterTheScratchCopyLeavesBothWhole) {
  const std::string bytes = file_of(stored);
  write_file(data_name, bytes);
  open_stored();
  file_access::arm_fault(Fault{2, FaultKind::fail, EIO, false, Operation::rename});
  EXPECT_EQ(run_to_end([this] {
              record_file_op(file_state, engine, "Engine000", 'D', data_name, temp_name);
            }),
            1);
  file_access::disarm_faults();
  EXPECT_EQ(read_file(data_name), bytes);
  EXPECT_EQ(names_in(read_file(temp_name))[0], "zzzzzz");
  EXPECT_EQ(read_file(temp_name).substr(record_size), bytes.substr(record_size));
}

// --- what reaches the disk -----------------------------------------------------

// Every file written anew is flushed to the disk after its last write and
// before it takes its name, and its folder is flushed after the rename; no
// write ever goes to a file under its final name.
void expect_every_change_reaches_the_disk(const std::vector<file_access::TracedOperation>& trace,
                                          const std::vector<std::string>& renamed_to) {
  std::vector<std::string> renames;
  for (size_t i = 0; i < trace.size(); ++i) {
    const file_access::TracedOperation& t = trace[i];
    EXPECT_FALSE(t.failed) << i << " " << operation_name(t.op) << " " << t.path;
    if (t.op == Operation::write) {
      for (const std::string& final_name : renamed_to) EXPECT_NE(t.path, final_name) << i;
    }
    if (t.op != Operation::rename) continue;
    renames.push_back(t.to);
    // Back from the rename: a sync of the same file comes before any write
    // to it does.
    bool synced = false;
    for (size_t j = i; j-- > 0;) {
      if (trace[j].path != t.path) continue;
      if (trace[j].op == Operation::sync) synced = true;
      if (trace[j].op == Operation::write) break;
    }
    EXPECT_TRUE(synced) << t.path << " renamed to " << t.to << " without a sync after its last write";
    bool folder_synced = false;
    for (size_t j = i + 1; j < trace.size(); ++j)
      if (trace[j].op == Operation::sync_folder && trace[j].path == file_access::folder_of(t.to))
        folder_synced = true;
    EXPECT_TRUE(folder_synced) << "the folder of " << t.to << " is not synced after the rename";
  }
  EXPECT_EQ(renames, renamed_to);
}

TEST_F(RecordFaults, EveryStoreAndDeletionReachesTheDiskInOrder) {
  write_file(data_name, file_of(stored));
  open_stored();
  const std::string data_path = file_access::resolved_target(data_name);

  engine = make_record("Engine007", 700);
  file_access::start_trace();
  record_file_op(file_state, engine, "Engine007", 'S', data_name, "");
  expect_every_change_reaches_the_disk(file_access::traced_operations(), {data_path});

  engine = make_record("Newcomer", 800);
  file_access::start_trace();
  record_file_op(file_state, engine, "Newcomer", 'S', data_name, "");
  expect_every_change_reaches_the_disk(file_access::traced_operations(), {data_path});

  file_access::start_trace();
  record_file_op(file_state, engine, "Engine008", 'D', data_name, temp_name);
  // The scratch copy first, on the disk before the record file is replaced.
  expect_every_change_reaches_the_disk(file_access::traced_operations(), {temp_name, data_path});
  file_access::stop_trace();

  std::vector<EngineRecord> expected = stored;
  expected[7] = make_record("Engine007", 700);
  expected.push_back(make_record("Newcomer", 800));
  expected.erase(expected.begin() + 8);
  EXPECT_EQ(read_file(data_name), file_of(expected));
}

TEST_F(RecordFaults, ACreatedEmptyFileHasItsNameOnTheDisk) {
  test_support::start_headless("Y");
  file_access::start_trace();
  record_file_op(file_state, engine, "", 'I', data_name, "");
  const auto& trace = file_access::traced_operations();
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(trace.back().op, Operation::sync_folder);
  EXPECT_EQ(trace.back().path, ".");
  EXPECT_TRUE(std::filesystem::is_regular_file(data_name));
}

}  // namespace
