// Saving and deleting from the menu, and closing the record file.
#include <filesystem>
#include <string>

#include "dialog_fixture.h"

namespace dialog_test {
namespace {

// Drives the menu's save and delete dialog with scripted keys and checks the outcome in the record
// file, the console transcript and the shared pass. Set-up stores three engines, selects the
// middle one and then alters its gear in memory only, so a test can tell a written record from an
// untouched one. Selection must come before the menu, because it fills the pass and leaves the
// record file open.
class SaveOrDelete : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    stored = {make_record("Alpha1", numbered_gear(100)), make_record("Beta22", numbered_gear(200)),
              make_record("Gamma3", numbered_gear(300))};
    write_records(stored);
    // Beta22 selected and reviewed without change, then changed in memory
    // as the solver might (a rocker of 0 becomes 1 with ratio 1).
    keys("Beta\rYNN");
    engine_dialog(select_engine, pass);
    // The two N keys decline a modification and a save, so the file still equals the stored
    // records.
    engine_dialog(review_dimensions, pass);
    pass.record.gear.rocker_type = 1;
    pass.record.gear.rocker_ratio = 1;
    changed = pass.record.gear;
  }
  void menu_entry(const std::string& k) {
    keys(k);
    // Dropping earlier output means a message found afterwards came from this menu entry.
    console_reset_transcript();
    engine_dialog(save_or_delete, pass);
  }
  std::vector<EngineRecord> stored;
  GearModel changed;
};

TEST_F(SaveOrDelete, SaveUnderItsOwnNameReplacesInPlace) {
  const auto size_before = std::filesystem::file_size(data_file_name);
  menu_entry("sN");
  EXPECT_TRUE(shows_in_order({"Record stored"}));
  EXPECT_EQ(std::filesystem::file_size(data_file_name), size_before);
  const auto after = read_records();
  EXPECT_EQ(names_of(after), names_of(stored));
  EXPECT_EQ(after[1].gear, changed);
  EXPECT_EQ(after[0].gear, stored[0].gear);
  EXPECT_EQ(after[2].gear, stored[2].gear);
}

TEST_F(SaveOrDelete, SaveUnderANewNameAppendsAndRenamesTheEngine) {
  menu_entry("SY" + typed("Beta23"));
  const auto after = read_records();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[1].gear, stored[1].gear);  // the old record unchanged
  EXPECT_EQ(record_name(after[3]), "Beta23");
  EXPECT_EQ(after[3].gear, changed);
  EXPECT_EQ(record_name(pass.record), "Beta23");

  // From now on the engine goes by the new name.
  menu_entry("SN");
  // The save finds the appended Beta23 and replaces it; a lookup by the old name would hit Beta22
  // instead.
  EXPECT_EQ(read_records().size(), 4u);
}

TEST_F(SaveOrDelete, SaveUnderAnotherEnginesNameReplacesThatEngine) {
  menu_entry("SY" + typed("Gamma3"));
  const auto after = read_records();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[2].gear, changed);
  EXPECT_EQ(after[1].gear, stored[1].gear);
}

TEST_F(SaveOrDelete, AbortingADeletionChangesNothing) {
  // Set by hand, since selecting a stored engine leaves it 0; the final check thus shows that
  // aborting clears it.
  pass.new_record_pending = 1;
  menu_entry("DA");
  EXPECT_EQ(read_file(data_file_name), file_bytes(stored));
  EXPECT_FALSE(std::filesystem::exists(temp_file_name));
  EXPECT_EQ(pass.new_record_pending, 0);
}

TEST_F(SaveOrDelete, DeleteThenSaveAgainPutsTheRecordAtTheEnd) {
  menu_entry("dd");
  EXPECT_EQ(names_of(read_records()), (std::vector<std::string>{"Alpha1", "Gamma3"}));
  EXPECT_TRUE(std::filesystem::exists(temp_file_name));
  EXPECT_EQ(record_name(pass.record), "Beta22");  // still the engine in use

  menu_entry("DD");  // a second deletion finds nothing
  EXPECT_TRUE(shows_in_order({"No record to delete"}));

  // Deletion left the engine in memory, so this save finds no Beta22 and appends it after Gamma3.
  menu_entry("SN");
  const auto after = read_records();
  EXPECT_EQ(names_of(after), (std::vector<std::string>{"Alpha1", "Gamma3", "Beta22"}));
  EXPECT_EQ(after[2].gear, changed);
}

TEST_F(SaveOrDelete, CancelAndWrongKeys) {
  struct Case {
    std::string keys;
    int complaints;
  };
  // Wrong keys are refused at whichever question is open: x and 1 at the menu, q at the new-name
  // question, y at the deletion's confirmation.
  for (const Case& c : {Case{"C", 0}, Case{"c", 0}, Case{"x1C", 2}, Case{"SqN", 1}, Case{"DyA", 1}}) {
    SCOPED_TRACE(c.keys);
    HeadlessBackend& h = keys(c.keys);
    console_reset_transcript();
    engine_dialog(save_or_delete, pass);
    EXPECT_EQ(h.keys_left(), 0u);
    const std::string& t = console_transcript();
    int complaints = 0;
    for (size_t at = t.find("Not a valid answer  please re-enter"); at != std::string::npos;
         at = t.find("Not a valid answer  please re-enter", at + 1))
      ++complaints;
    EXPECT_EQ(complaints, c.complaints);
    // Names only are compared, because the SqN case really saves and changes the gear of Beta22.
    EXPECT_EQ(names_of(read_records()), names_of(stored));
  }
}

TEST_F(SaveOrDelete, ClosingTheFileLeavesItClosedUntilTheNextSelection) {
  EXPECT_TRUE(pass.records.record_file.is_open());
  engine_dialog(close_record_file, pass);
  EXPECT_FALSE(pass.records.record_file.is_open());
  EXPECT_EQ(read_file(data_file_name), file_bytes(stored));

  keys("Gamm\rY");
  engine_dialog(select_engine, pass);
  EXPECT_TRUE(pass.records.record_file.is_open());
  EXPECT_EQ(pass.record.gear, stored[2].gear);
}

TEST_F(SaveOrDelete, UnknownModesDoNothing) {
  // The S stays unread if no unknown mode opens the menu.
  HeadlessBackend& h = keys("S");
  for (int16_t mode : {int16_t{5}, int16_t{-1}, int16_t{99}}) engine_dialog(mode, pass);
  EXPECT_EQ(h.keys_left(), 1u);
  EXPECT_TRUE(pass.records.record_file.is_open());
}

}  // namespace
}  // namespace dialog_test
