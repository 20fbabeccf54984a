// Two programs on one record file, each with a record file state of its
// own as two processes have (the lock of the changes is taken and given
// up within each change, so they take turns here as they would there):
// every change is made on the file as the other left it, and a change that
// the other's has made void says so and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console.h"
#include "records/record_deletion.h"
#include "records/record_file.h"
#include "record_test_support.h"

namespace {

using namespace record_test;

struct Program {
  RecordFileState file;
  EngineRecord engine;

  // Opened and listed, as the engine selection leaves it.
  void select() {
    record_file_op(file, engine, "", 'I', data_name, "");
    record_file_op(file, engine, "", 'V', data_name, "");
  }
  void store(const EngineRecord& record) {
    engine = record;
    record_file_op(file, engine, record_name(record).c_str(), 'S', data_name, "");
  }
  void remove(const char* name) { record_file_op(file, engine, name, 'D', data_name, temp_name); }
};

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return compare_names(a.c_str(), b.c_str()) < 0; });
  return names;
}

class TwoPrograms : public RecordFileTest {
 protected:
  void SetUp() override {
    RecordFileTest::SetUp();
    alpha = make_record("Alpha", 1);
    bravo = make_record("Bravo", 2);
    charlie = make_record("Charlie", 3);
    write_file(data_name, file_of({alpha, bravo, charlie}));
  }
  EngineRecord alpha, bravo, charlie;
};

// Changes taking turns, each listed before the other's: both stand, and
// every other record keeps its bytes and its place.
TEST_F(TwoPrograms, EachChangeIsMadeOnTheFileAsTheOtherLeftIt) {
  Program a, b;
  a.select();
  b.select();
  b.remove("Charlie");
  const EngineRecord bravo_changed = make_record("Bravo", 20);
  a.store(bravo_changed);
  const EngineRecord echo = make_record("Echo", 5);
  b.store(echo);
  console_reset_transcript();
  a.remove("Alpha");
  EXPECT_EQ(console_transcript(), "");
  EXPECT_EQ(read_file(data_name), file_of({bravo_changed, echo}));
  // The deletion's scratch copy was made of the file as it then stood.
  EXPECT_EQ(names_in(read_file(temp_name)), (std::vector<std::string>{"zzzzzz", "Bravo", "Echo"}));
  EXPECT_EQ(read_file(temp_name).substr(record_size), file_of({bravo_changed, echo}));
  // Each listing after its own change shows the file as it now is.
  EXPECT_EQ(a.file.record_names, (std::vector<std::string>{"Bravo", "Echo"}));
}

// A name typed at the selection that another program has stored since the
// file was opened loads that engine: no second record of the name is made.
TEST_F(TwoPrograms, ANewNameAnotherProgramTookMeanwhileIsLoaded) {
  Program a, b;
  a.select();
  b.select();
  const EngineRecord fresh = make_record("Fresh", 7);
  b.store(fresh);
  console_reset_transcript();
  EXPECT_EQ(record_file_op(a.file, a.engine, "Fresh", 'L', data_name, ""), 4);
  EXPECT_EQ(console_transcript(), "");
  EXPECT_EQ(bytes_of(a.engine), bytes_of(fresh));
  EXPECT_EQ(read_file(data_name), file_of({alpha, bravo, charlie, fresh}));
  EXPECT_FALSE(a.file.created_by_load);
}

struct VoidChange {
  const char* what;
  // What the other program does (with the file as it stood when the first
  // listed it); the first's change under the name follows.
  void (*other)(Program& other);
  bool store;  // else a deletion
  const char* name;
  const char* message;
  bool two_listed = false;  // the file, as both listed it, holds a second Bravo
};

void deletes_bravo(Program& p) { p.remove("Bravo"); }
void stores_delta(Program& p) { p.store(make_record("Delta", 40)); }
// A second record of the name, as an older program or an editor could
// leave the file.
void adds_a_second_bravo(Program&) {
  std::string bytes = read_file(data_name);
  write_file(data_name, bytes + bytes_of(make_record("Bravo", 22)));
}

class ChangeMadeVoid : public TwoPrograms, public ::testing::WithParamInterface<VoidChange> {};

TEST_P(ChangeMadeVoid, SaysSoWritesNothingAndListsTheFileAsItIs) {
  const VoidChange c = GetParam();
  if (c.two_listed) write_file(data_name, read_file(data_name) + bytes_of(make_record("Bravo", 22)));
  Program a, b;
  a.select();
  b.select();
  c.other(b);
  const std::string left = read_file(data_name);
  console_reset_transcript();
  if (c.store) {
    a.store(make_record(c.name, 90));
  } else {
    a.remove(c.name);
  }
  EXPECT_EQ(console_transcript(), c.message);
  EXPECT_EQ(read_file(data_name), left);
  EXPECT_EQ(a.file.record_names, sorted(names_in(left)));
  EXPECT_EQ(a.file.record_count, static_cast<RecordCount>(names_in(left).size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeMadeVoid,
    ::testing::Values(
        VoidChange{"store_of_a_deleted_engine", deletes_bravo, true, "Bravo",
                   "Record not found - another program has deleted or renamed 'Bravo': nothing stored\n"},
        VoidChange{"store_under_a_name_taken_meanwhile", stores_delta, true, "Delta",
                   "Record not stored - another program has stored an engine named 'Delta'\n"},
        VoidChange{"store_under_a_name_now_doubled", adds_a_second_bravo, true, "Bravo",
                   "Record not stored - 2 records are now named 'Bravo'\n"},
        VoidChange{"store_when_one_of_two_went", deletes_bravo, true, "Bravo",
                   "Record not stored - only one record is now named 'Bravo'\n", true},
        VoidChange{"deletion_of_a_deleted_engine", deletes_bravo, false, "Bravo",
                   "No record to delete - another program has deleted or renamed 'Bravo'\n"},
        VoidChange{"deletion_of_a_name_taken_meanwhile", stores_delta, false, "Delta",
                   "No record deleted - another program has stored an engine named 'Delta'\n"},
        VoidChange{"deletion_of_a_name_now_doubled", adds_a_second_bravo, false, "Bravo",
                   "No record deleted - 2 records are now named 'Bravo'\n"}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

// Told, the user may store the engine again: the listing now shows it
// gone, so it is stored as a new record, deliberately.
TEST_F(TwoPrograms, AStoreToldTheEngineWentStoresItAnewTheSecondTime) {
  Program a, b;
  a.select();
  b.select();
  b.remove("Bravo");
  const EngineRecord kept = make_record("Bravo", 70);
  a.store(kept);
  console_reset_transcript();
  a.store(kept);
  EXPECT_EQ(console_transcript(), "Record not found - storing new record \nRecord stored\n");
  EXPECT_EQ(read_file(data_name), file_of({alpha, charlie, kept}));
}

// The empty-record ending deletes the empty record its selection stored,
// unless the record of that name now holds real dimensions: another
// program has entered the engine meanwhile, and it stays.
TEST_F(TwoPrograms, TheEmptyRecordEndingKeepsAnEngineAnotherProgramEntered) {
  Program a, b;
  a.select();
  record_file_op(a.file, a.engine, "Fresh", 'L', data_name, "");
  b.select();
  const EngineRecord entered = make_record("Fresh", 8);
  b.store(entered);
  console_reset_transcript();
  delete_empty_record(a.file, "Fresh", data_name, temp_name);
  EXPECT_EQ(console_transcript(), "");
  EXPECT_EQ(read_file(data_name), file_of({alpha, bravo, charlie, entered}));
  // Still empty, it goes.
  Program c;
  c.select();
  record_file_op(c.file, c.engine, "Empty", 'L', data_name, "");
  delete_empty_record(c.file, "Empty", data_name, temp_name);
  EXPECT_EQ(read_file(data_name), file_of({alpha, bravo, charlie, entered}));
}

}  // namespace
