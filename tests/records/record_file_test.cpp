// The record file in a temporary folder: what the operations leave in the
// file's bytes, what they show on the console, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "platform/console.h"
#include "record_test_support.h"

namespace {

using namespace record_test;

constexpr const char* new_record_messages =
    "Creating new (empty) record"
    "Record not found - storing new record \n"
    "Record stored\n";

TEST_F(RecordFileTest, AnEmptyFileListsNothing) {
  EXPECT_EQ(open_with(""), 0);
  EXPECT_TRUE(file_state.record_names.empty());
  EXPECT_EQ(console_transcript(), "");
}

TEST_F(RecordFileTest, StoredRecordIsReadBackFromItsBytes) {
  open_with("");
  engine = make_record("Jinty", 7);
  engine.name[20] = 'q';  // bytes after the terminator go out as they stand
  EXPECT_EQ(op("Jinty", 'S'), 1);
  EXPECT_EQ(console_transcript(), "Record not found - storing new record \nRecord stored\n");

  // Read while the program still holds the file open: the store has
  // reached the file, not only a buffer.
  const std::string bytes = read_file(data_name);
  ASSERT_EQ(bytes.size(), 178u);
  EXPECT_EQ(bytes, bytes_of(engine));
  const EngineRecord back = records_in(bytes)[0];
  EXPECT_EQ(record_name(back), "Jinty");
  EXPECT_EQ(back.name[20], 'q');
  EXPECT_EQ(back.gear, numbered_gear(7));
}

TEST_F(RecordFileTest, LoadingTakesTheWholeStoredRecord) {
  const EngineRecord stored = make_record("Castle", 2);
  EXPECT_EQ(open_with(file_of({make_record("Alpha", 1), stored})), 2);
  EXPECT_EQ(op("Cast", 'L'), 2);
  EXPECT_EQ(bytes_of(engine), bytes_of(stored));
  EXPECT_EQ(console_transcript(), "");
}

TEST_F(RecordFileTest, ReplacingKeepsOrderAndLength) {
  const std::vector<EngineRecord> before = {make_record("A", 1), make_record("B", 2), make_record("C", 3)};
  open_with(file_of(before));
  engine = make_record("B", 20);
  EXPECT_EQ(op("B", 'S'), 3);
  EXPECT_EQ(console_transcript(), "Record stored\n");
  EXPECT_EQ(read_file(data_name), file_of({before[0], engine, before[2]}));
}

TEST_F(RecordFileTest, StoringOnlyAnExactNameReplaces) {
  const std::vector<EngineRecord> before = {make_record("Class1", 1)};
  open_with(file_of(before));
  engine = make_record("Class", 5);
  EXPECT_EQ(op("Class", 'S'), 2);
  EXPECT_EQ(read_file(data_name), file_of({before[0], engine}));
}

TEST_F(RecordFileTest, DeletingTheThirdOfFiveKeepsTheOthersInOrder) {
  std::vector<EngineRecord> five;
  for (int i = 1; i <= 5; ++i) five.push_back(make_record("Engine" + std::to_string(i), i));
  open_with(file_of(five));
  EXPECT_EQ(op("Engine3", 'D'), 4);
  EXPECT_EQ(console_transcript(), "");
  EXPECT_EQ(read_file(data_name), file_of({five[0], five[1], five[3], five[4]}));
  EXPECT_EQ(file_state.record_names, (std::vector<std::string>{"Engine1", "Engine2", "Engine4", "Engine5"}));

  // The scratch file keeps the full copy, the deleted record marked but
  // otherwise as it was (the name's bytes after the marker included).
  EngineRecord marked = five[2];
  std::memcpy(marked.name.data(), "zzzzzz", 7);
  EXPECT_EQ(read_file(temp_name), file_of({five[0], five[1], marked, five[3], five[4]}));
  EXPECT_EQ(names_in(read_file(temp_name))[2], "zzzzzz");

  // The file is open for update again.
  engine = make_record("Engine6", 6);
  EXPECT_EQ(op("Engine6", 'S'), 5);
}

TEST_F(RecordFileTest, DeletingAMissingNameChangesNothing) {
  const std::string bytes = file_of({make_record("A", 1), make_record("B", 2)});
  open_with(bytes);
  EXPECT_EQ(op("Bx", 'D'), 2);
  EXPECT_EQ(console_transcript(), "No record to delete\n");
  EXPECT_EQ(read_file(data_name), bytes);
  EXPECT_FALSE(std::filesystem::exists(temp_name));
}

// A user's own engine called like the marker is not the record being
// deleted, and stays.
TEST_F(RecordFileTest, AnEngineNamedLikeTheMarkerSurvivesAnotherDeletion) {
  const std::vector<EngineRecord> records = {make_record("zzzzzz", 1), make_record("Keep", 2),
                                             make_record("Gone", 3), make_record("zzzzzz", 4)};
  open_with(file_of(records));
  EXPECT_EQ(op("Gone", 'D'), 3);
  EXPECT_EQ(read_file(data_name), file_of({records[0], records[1], records[3]}));

  // Deleting "zzzzzz" itself removes the first of that name only.
  EXPECT_EQ(op("zzzzzz", 'D'), 2);
  EXPECT_EQ(read_file(data_name), file_of({records[1], records[3]}));
}

struct LoadCase {
  const char* typed;
  bool created;
  const char* current_name;  // the name the engine carries afterwards
};

class LoadByPrefix : public RecordFileTest, public ::testing::WithParamInterface<LoadCase> {};

// A stored name equal to the name typed wins; otherwise only the first four
// characters count, byte by byte and case-sensitively, with a terminator
// taking part, and the earliest match in the file wins.
TEST_P(LoadByPrefix, FollowsTheFirstFourCharacters) {
  const LoadCase c = GetParam();
  const std::vector<EngineRecord> stored = {make_record("Zulu", 9), make_record("Class1", 1),
                                            make_record("Class2", 2), make_record("Ab", 3)};
  open_with(file_of(stored));
  const RecordCount count = op(c.typed, 'L');
  EXPECT_EQ(record_name(engine), c.current_name);
  if (c.created) {
    EXPECT_EQ(count, 5);
    EXPECT_EQ(console_transcript(), new_record_messages);
    EXPECT_EQ(engine.gear, GearModel{});
    EXPECT_EQ(names_in(read_file(data_name)).back(), c.current_name);
  } else {
    EXPECT_EQ(count, 4);
    EXPECT_EQ(console_transcript(), "");
    EXPECT_EQ(read_file(data_name), file_of(stored));
  }
}

// A name typed in full that is stored loads that very record, even when an
// earlier one shares its first four characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadByPrefix,
    ::testing::Values(LoadCase{"Class1", false, "Class1"}, LoadCase{"Class2", false, "Class2"},
                      LoadCase{"Class3", false, "Class1"},
                      LoadCase{"Classic", false, "Class1"}, LoadCase{"Clas", false, "Class1"},
                      LoadCase{"Cla", true, "Cla"}, LoadCase{"class1", true, "class1"},
                      LoadCase{"Ab", false, "Ab"}, LoadCase{"Abc", true, "Abc"},
                      LoadCase{"", true, ""}));

TEST_F(RecordFileTest, TheEmptyNameLoadsAnEmptyNamedRecord) {
  const std::vector<EngineRecord> stored = {make_record("A", 1), make_record("", 2)};
  open_with(file_of(stored));
  EXPECT_EQ(op("", 'L'), 2);
  EXPECT_EQ(bytes_of(engine), bytes_of(stored[1]));
}

TEST(CompareNames, OrdersByAtMostTenCharacters) {
  EXPECT_LT(compare_names("Zeta", "alpha"), 0);  // capitals first
  EXPECT_LT(compare_names("Ab", "Abc"), 0);      // a prefix first
  EXPECT_GT(compare_names("Abd", "Abc"), 0);
  EXPECT_EQ(compare_names("Abcdefghij1", "Abcdefghij0"), 0);
  EXPECT_LT(compare_names("Abcdefghi0", "Abcdefghi1"), 0);  // the tenth still counts
  EXPECT_EQ(compare_names("", ""), 0);
  EXPECT_LT(compare_names("", "a"), 0);
  EXPECT_LT(compare_names("z", "\xE9"), 0);  // bytes compare unsigned
}

TEST_F(RecordFileTest, ListingIsSortedWhileTheFileKeepsItsOrder) {
  const std::vector<EngineRecord> stored = {make_record("alpha", 1), make_record("Zeta", 2),
                                            make_record("Abcdefghij1", 3), make_record("Ab", 4),
                                            make_record("Abcdefghij0", 5)};
  const std::string bytes = file_of(stored);
  EXPECT_EQ(open_with(bytes), 5);
  const std::vector<std::string>& names = file_state.record_names;
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[0], "Ab");
  // The two that agree in ten characters, in either order.
  EXPECT_TRUE((names[1] == "Abcdefghij1" && names[2] == "Abcdefghij0") ||
              (names[1] == "Abcdefghij0" && names[2] == "Abcdefghij1"));
  EXPECT_EQ(names[3], "Zeta");
  EXPECT_EQ(names[4], "alpha");
  EXPECT_EQ(read_file(data_name), bytes);
}

TEST_F(RecordFileTest, MoreThanAHundredRecordsAllListAndLoad) {
  std::vector<EngineRecord> stored;
  for (int i = 0; i < 150; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "N%03d", i);
    stored.push_back(make_record(name, i));
  }
  EXPECT_EQ(open_with(file_of(stored)), 150);
  ASSERT_EQ(file_state.record_names.size(), 150u);
  EXPECT_EQ(file_state.record_names.back(), "N149");
  EXPECT_EQ(op("N149", 'L'), 150);
  EXPECT_EQ(bytes_of(engine), bytes_of(stored[149]));
  EXPECT_EQ(op("N120", 'D'), 149);
  EXPECT_EQ(names_in(read_file(data_name))[120], "N121");
}

// Past what a 16-bit count holds, the count stays exact, so a new engine
// still makes it one larger (which is how the selection tells a new one).
TEST_F(RecordFileTest, CountsStayExactPastTheSixteenBitLimit) {
  const size_t records = 33000;
  std::string bytes;
  bytes.reserve((records + 1) * record_size);
  const std::string one = bytes_of(make_record("Many", 1));
  for (size_t i = 0; i < records; ++i) bytes += one;
  EXPECT_EQ(open_with(bytes), 33000);
  EXPECT_EQ(file_state.record_names.size(), records);
  EXPECT_EQ(op("Fresh", 'L'), 33001);
  EXPECT_EQ(console_transcript(), new_record_messages);
  EXPECT_EQ(read_file(data_name), bytes + bytes_of(engine));
}

// A damaged file: a tail shorter than a record, which begins like a record
// named "Frag".
class DamagedFile : public RecordFileTest {
 protected:
  void SetUp() override {
    RecordFileTest::SetUp();
    records_ = {make_record("One", 1), make_record("Two", 2)};
    fragment_ = bytes_of(make_record("Frag", 3)).substr(0, 100);
    open_with(file_of(records_) + fragment_);
  }
  std::vector<EngineRecord> records_;
  std::string fragment_;
};

TEST_F(DamagedFile, AFragmentIsNeverListedNorLoaded) {
  EXPECT_EQ(file_state.record_count, 2);
  EXPECT_EQ(file_state.record_names, (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(op("Frag", 'L'), 3);  // not found: a new record, which takes the fragment's place
  EXPECT_EQ(console_transcript(), new_record_messages);
  EXPECT_EQ(engine.gear, GearModel{});
}

// The new record is written at the last whole-record boundary, over the
// fragment, so it and every record stored after it line up.
TEST_F(DamagedFile, ANewRecordTakesTheFragmentsPlace) {
  const EngineRecord three = make_record("Three", 30);
  engine = three;
  EXPECT_EQ(op("Three", 'S'), 3);
  EXPECT_EQ(console_transcript(), "Record not found - storing new record \nRecord stored\n");
  EXPECT_EQ(read_file(data_name), file_of({records_[0], records_[1], three}));
  engine = make_record("Four", 40);
  EXPECT_EQ(op("Four", 'S'), 4);
  EXPECT_EQ(names_in(read_file(data_name)), (std::vector<std::string>{"One", "Two", "Three", "Four"}));
}

TEST_F(DamagedFile, DeletionIgnoresTheFragmentAndTheRewriteDropsIt) {
  EXPECT_EQ(op("Frag", 'D'), 2);
  EXPECT_EQ(console_transcript(), "No record to delete\n");
  EXPECT_EQ(read_file(data_name), file_of(records_) + fragment_);

  EXPECT_EQ(op("One", 'D'), 1);
  EXPECT_EQ(read_file(data_name), file_of({records_[1]}));
  EXPECT_EQ(read_file(temp_name).size(), 2 * record_size);
}

TEST_F(RecordFileTest, ANameWithoutTerminatorReadsAs29Characters) {
  EngineRecord damaged = make_record("", 4);
  std::memset(damaged.name.data(), 'W', damaged.name.size());
  const std::string long_name(29, 'W');
  open_with(file_of({make_record("A", 1), damaged}));
  EXPECT_EQ(file_state.record_names, (std::vector<std::string>{"A", long_name}));

  EXPECT_EQ(op("WWWW", 'L'), 2);
  EXPECT_EQ(record_name(engine), long_name);
  EXPECT_EQ(engine.gear, numbered_gear(4));

  // Stored under the name it reads as, it replaces the damaged record.
  set_record_name(engine, long_name.c_str());
  EXPECT_EQ(op(long_name, 'S'), 2);
  EXPECT_EQ(console_transcript(), "Record stored\n");
  EXPECT_EQ(names_in(read_file(data_name)), (std::vector<std::string>{"A", long_name}));
}

TEST_F(RecordFileTest, AMissingFileAnsweredNoEndsWithStatusOne) {
  test_support::start_headless("N");
  EXPECT_EQ(run_to_end([this] { record_file_op(file_state, engine, "", 'I', data_name, ""); }), 1);
  const std::string& t = console_transcript();
  EXPECT_EQ(t.rfind("Failed to open 'Data' file:: ", 0), 0u) << t;
  EXPECT_NE(t.find("\n"), std::string::npos);  // the error report ends its line
  EXPECT_EQ(t.substr(t.size() - 19), "Create empty file ?");
  EXPECT_FALSE(std::filesystem::exists(data_name));
}

TEST_F(RecordFileTest, AMissingFileAnsweredYesIsCreatedEmpty) {
  test_support::start_headless("xy");
  EXPECT_EQ(record_file_op(file_state, engine, "", 'I', data_name, ""), 0);
  const std::string& t = console_transcript();
  const std::string tail = "Create empty file ?Not a valid answer  please re-enter\n";
  EXPECT_EQ(t.substr(t.size() - tail.size()), tail);
  EXPECT_TRUE(std::filesystem::exists(data_name));
  EXPECT_EQ(std::filesystem::file_size(data_name), 0u);

  // Open for update: a new engine is stored in it at once.
  EXPECT_EQ(record_file_op(file_state, engine, "New", 'L', data_name, ""), 1);
  EXPECT_EQ(names_in(read_file(data_name)), std::vector<std::string>{"New"});
}

TEST_F(RecordFileTest, AFileThatCannotBeCreatedEndsWithStatusOne) {
  test_support::start_headless("Y");
  EXPECT_EQ(run_to_end([this] {
              record_file_op(file_state, engine, "", 'I', "no_such_folder/lkw_data.dat", "");
            }),
            1);
  const std::string& t = console_transcript();
  EXPECT_NE(t.find("Create empty file ?Failed to create empty file: "), std::string::npos) << t;
}

// The record file gone while open: the open handle survives, but a change
// reads the file as it now stands under its name, and there is none.
TEST_F(RecordFileTest, AStoreToAFileThatWentEndsWithStatusOne) {
  std::filesystem::create_directory("sub");
  write_file("sub/lkw_data.dat", "");
  record_file_op(file_state, engine, "", 'I', "sub/lkw_data.dat", "");
  std::filesystem::remove_all("sub");
  engine = make_record("New", 1);
  EXPECT_EQ(run_to_end([this] { record_file_op(file_state, engine, "New", 'S', "sub/lkw_data.dat", ""); }),
            1);
  EXPECT_EQ(console_transcript(), "Failed to lock 'Data' file: No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists("sub"));
}

// The marker is never written into the record file: a deletion that fails
// at the scratch copy leaves it as it was, byte for byte.
TEST_F(RecordFileTest, AScratchFileThatCannotBeCreatedLeavesTheFileAsItWas) {
  const std::string bytes = file_of({make_record("A", 1), make_record("B", 2)});
  open_with(bytes);
  EXPECT_EQ(run_to_end([this] {
              record_file_op(file_state, engine, "B", 'D', data_name, "no_such_folder/temp.dat");
            }),
            1);
  EXPECT_EQ(console_transcript(), "Failed to open 'Temp' file\n");
  EXPECT_EQ(read_file(data_name), bytes);
}

TEST_F(RecordFileTest, ClosingLeavesTheCountAndAnyOtherLetterCloses) {
  open_with(file_of({make_record("A", 1), make_record("B", 2)}));
  EXPECT_EQ(record_file_op(file_state, engine, "", 'X', data_name, ""), 2);
  EXPECT_FALSE(file_state.record_file.is_open());
  record_file_op(file_state, engine, "", 'I', data_name, "");
  EXPECT_TRUE(file_state.record_file.is_open());
  EXPECT_EQ(file_state.record_count, 0);
  EXPECT_EQ(record_file_op(file_state, engine, "", 'q', data_name, ""), 0);
  EXPECT_FALSE(file_state.record_file.is_open());
}

}  // namespace
