// Choosing an engine: by its first four letters, by a new name, after a
// "no", and paging through more names than one screen holds.
#include <string>

#include "dialog_fixture.h"
#include "dialogs/select_engine.h"
#include "panels/panel_text.h"

namespace dialog_test {
namespace {

class SelectEngine : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    stored = {make_record("Alpha1", numbered_gear(100)), make_record("Beta22", numbered_gear(200))};
    write_records(stored);
  }
  std::vector<EngineRecord> stored;
};

TEST_F(SelectEngine, FirstFourLettersLoadTheStoredEngineWithItsFullName) {
  keys("Alph\rY");
  engine_dialog(select_engine, pass);

  EXPECT_EQ(record_name(pass.record), "Alpha1");
  EXPECT_EQ(pass.record.gear, stored[0].gear);
  EXPECT_EQ(std::string(pass.working_name.data()), "Alph");
  EXPECT_EQ(pass.count_before_load, 2);
  EXPECT_EQ(pass.new_record_pending, 0);
  EXPECT_EQ(read_file(data_file_name), file_bytes(stored));  // nothing written
  EXPECT_TRUE(pass.records.record_file.is_open());           // left open for the review
}

TEST_F(SelectEngine, ANewNameCreatesAndStoresAnEmptyEngine) {
  keys("Gamma7\rY");
  engine_dialog(select_engine, pass);

  EXPECT_TRUE(shows_in_order({"Creating new (empty) record", "Record not found - storing new record ",
                              "Record stored"}));
  EXPECT_EQ(pass.new_record_pending, 1);
  const auto after = read_records();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(record_name(after[2]), "Gamma7");
  EXPECT_EQ(after[2].gear, GearModel{});
  EXPECT_EQ(record_name(pass.record), "Gamma7");
}

// On the first pass the name starts empty: Enter alone keeps it so, and Y
// makes a new engine of that name rather than taking a stored one (a name
// of fewer than four characters matches only itself).
TEST_F(SelectEngine, EnterAloneAndYesOnTheFirstPassCreateAnEngineWithTheEmptyName) {
  HeadlessBackend& h = keys("\rY");
  engine_dialog(select_engine, pass);
  EXPECT_EQ(h.keys_left(), 0u);

  EXPECT_TRUE(shows_in_order({"Creating new (empty) record", "Record not found - storing new record ",
                              "Record stored"}));
  EXPECT_EQ(pass.new_record_pending, 1);
  EXPECT_EQ(record_name(pass.record), "");
  EXPECT_EQ(pass.record.gear, GearModel{});
  const auto after = read_records();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(read_file(data_file_name).substr(0, 2 * record_size), file_bytes(stored));
  EXPECT_EQ(record_name(after[2]), "");
  EXPECT_EQ(after[2].gear, GearModel{});
}

TEST_F(SelectEngine, TheSameLettersInAnotherCaseAreANewEngine) {
  keys("alph\rY");
  engine_dialog(select_engine, pass);
  EXPECT_EQ(pass.new_record_pending, 1);
  EXPECT_EQ(names_of(read_records()), (std::vector<std::string>{"Alpha1", "Beta22", "alph"}));
}

TEST_F(SelectEngine, NoShowsTheListAgainAndAnotherNameCanBeTyped) {
  // Wrong keys at the question are ignored without a message.
  HeadlessBackend& h = keys("Zed\rxqNBeta\rY");
  engine_dialog(select_engine, pass);
  EXPECT_EQ(record_name(pass.record), "Beta22");
  EXPECT_EQ(pass.new_record_pending, 0);
  EXPECT_EQ(h.keys_left(), 0u);
  EXPECT_EQ(console_transcript().find("Not a valid answer"), std::string::npos);
}

TEST_F(SelectEngine, EnterAloneKeepsTheNameOfThePreviousPass) {
  keys("Beta\rY");
  engine_dialog(select_engine, pass);
  engine_dialog(close_record_file, pass);
  pass.record = empty_record;

  keys("\rY");
  engine_dialog(select_engine, pass);
  EXPECT_EQ(record_name(pass.record), "Beta22");
  EXPECT_EQ(pass.record.gear, stored[1].gear);  // loaded afresh from the file
}

// A stored name typed in full is that engine, though an earlier one shares
// its first four letters; so is Enter alone after a save under that name.
TEST_F(SelectEngine, AStoredNameTypedInFullLoadsThatEngine) {
  stored = {make_record("Bantam", numbered_gear(1)), make_record("Bantam2", numbered_gear(2))};
  write_records(stored);
  keys("Bantam2\rY");
  engine_dialog(select_engine, pass);
  EXPECT_EQ(record_name(pass.record), "Bantam2");
  EXPECT_EQ(pass.record.gear, stored[1].gear);

  // Saved from the menu under a new name that shares the first letters.
  keys("Bant\rY");
  engine_dialog(select_engine, pass);
  pass.record.gear = numbered_gear(3);
  keys("SYBantam3\r");
  engine_dialog(save_or_delete, pass);
  engine_dialog(close_record_file, pass);

  keys("\rY");
  engine_dialog(select_engine, pass);
  EXPECT_EQ(record_name(pass.record), "Bantam3");
  EXPECT_EQ(pass.record.gear, numbered_gear(3));
  EXPECT_EQ(pass.new_record_pending, 0);
}

// The count that tells a new engine stays exact past 32,767 records.
TEST_F(SelectEngine, ANewEngineIsNewAtAnyNumberOfStoredOnes) {
  std::string bytes;
  const std::string one = file_bytes({make_record("Same", numbered_gear(1))});
  for (int i = 0; i < 32767; ++i) bytes += one;
  write_file(data_file_name, bytes);
  keys("Fresh\rY");
  engine_dialog(select_engine, pass);
  EXPECT_EQ(pass.count_before_load, 32767);
  EXPECT_EQ(pass.new_record_pending, 1);
  EXPECT_EQ(read_file(data_file_name).size(), 32768 * record_size);
}

TEST(SelectEngineFile, AMissingFileIsCreatedOnRequest) {
  TempDir dir;
  Pass pass;  // after the folder, so the file is closed before the folder goes
  test_support::start_headless("YFirst\rY");
  start_graphics();
  engine_dialog(select_engine, pass);
  EXPECT_TRUE(shows_in_order({"Failed to open 'Data' file", "Create empty file ?",
                              "Creating new (empty) record", "Record stored"}));
  EXPECT_EQ(names_of(read_records()), std::vector<std::string>{"First"});
  EXPECT_EQ(pass.new_record_pending, 1);
}

// --- more names than one screen holds ---------------------------------------

// The selection panel as the dialog draws it.
Panel selection_panel_geometry() {
  Panel p;
  p.x = 0.1;
  p.y = 0.1;
  p.width = 0.8;
  p.height = 0.8;
  p.outline_colour = 15;
  p.fill_colour = 9;
  return p;
}

// Engines load by their first four characters, so the number comes first.
std::string numbered_name(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "E%02dng", i);
  return name;
}

void store_numbered_engines(int count) {
  std::vector<EngineRecord> records;
  for (int i = 0; i < count; ++i)
    records.push_back(make_record(numbered_name(i).c_str(), numbered_gear(i)));
  write_records(records);
}


// The place of name slot k (0..25) of a page: up to where the next row (or
// the prompts, for the last row) begins.
Box name_slot(const Panel& p, int k) {
  const double u = k < 13 ? 0.1 : 0.55;
  const int row = k % 13;
  const double v = 0.85 - 0.04 * row;
  return {panel_column(p, u), panel_row(p, v), panel_column(p, u + 0.45) - 1,
          panel_row(p, v - 0.04) - 1};
}


// The screen a name slot shows when it holds exactly this name (or nothing).
Framebuffer slot_reference(int k, const std::string& name) {
  start_graphics();
  Panel p;
  draw_panel(p, 0.1, 0.1, 0.8, 0.8, 15, 9);
  if (!name.empty()) {
    panel_printf(p, k < 13 ? 0.1 : 0.55, 0.85 - 0.04 * (k % 13), "%s", name.c_str());
  }
  return framebuffer();
}

class SelectManyEngines : public DialogTest {};

TEST_F(SelectManyEngines, NothingIsDrawnOutsideThePanel) {
  store_numbered_engines(100);
  ScreenAtKeys& b = keys_with_screens("E42ng\rY");
  engine_dialog(select_engine, pass);
  ASSERT_FALSE(b.screens.empty());
  const Framebuffer& first = b.screens.front();
  const Panel p = selection_panel_geometry();
  const int left = panel_column(p, 0), right = panel_column(p, 1);
  const int top = panel_row(p, 1), bottom = panel_row(p, 0);
  int outside = 0;
  for (int y = 0; y < first.height; ++y)
    for (int x = 0; x < first.width; ++x)
      if ((x < left || x > right || y < top || y > bottom) && first.at(x, y) != 0) ++outside;
  EXPECT_EQ(outside, 0);
  // Every stored engine stays selectable by name, shown or not.
  EXPECT_EQ(record_name(pass.record), "E42ng");
  EXPECT_EQ(pass.new_record_pending, 0);
}

TEST_F(SelectManyEngines, TheMoreLineAppearsOnlyBeyondOneScreen) {
  struct Case {
    int names;
    bool more_line;
  };
  for (const Case c : {Case{26, false}, Case{27, true}, Case{0, false}}) {
    SCOPED_TRACE(c.names);
    pass = Pass{};
    store_numbered_engines(c.names);
    ScreenAtKeys& b = keys_with_screens("E00ng\rY");
    engine_dialog(select_engine, pass);
    const Panel p = selection_panel_geometry();
    // The band between the last row of names and "CHOOSE ONE".
    const Box band{panel_column(p, 0) + 1, panel_row(p, selection_more_line_v), panel_column(p, 1) - 1,
                   panel_row(p, 0.25) - 1};
    EXPECT_EQ(count_colour(b.screens.front(), band, 15) > 0, c.more_line);
  }
}

TEST_F(SelectManyEngines, TheMoreLineFitsBetweenTheNamesAndThePrompts) {
  start_graphics();
  Panel p;
  draw_panel(p, 0.1, 0.1, 0.8, 0.8, 15, 9);
  const std::string line = more_names_line(27, 40, 100);
  EXPECT_NE(line.find("PgDn"), std::string::npos);
  EXPECT_LE(panel_column(p, 0.1) + text_width(line.c_str()), panel_column(p, 1));
  EXPECT_GE(panel_row(p, selection_more_line_v), panel_row(p, 0.37) + text_height("H"));
  EXPECT_LE(panel_row(p, selection_more_line_v) + text_height(line.c_str()), panel_row(p, 0.25));
}

TEST_F(SelectManyEngines, PageKeysAtTheQuestionShowTheOtherNames) {
  store_numbered_engines(40);
  // Page 1; ENTER; PgDn: page 2; ENTER; PgDn: round to page 1; ENTER; PgUp:
  // page 2 again; then a name and Y.
  const std::string page_down{'\0', '\x51'};
  const std::string page_up{'\0', '\x49'};
  ScreenAtKeys& b =
      keys_with_screens("\r" + page_down + "\r" + page_down + "\r" + page_up + "E39ng\rY");
  engine_dialog(select_engine, pass);
  EXPECT_EQ(record_name(pass.record), "E39ng");
  EXPECT_EQ(b.keys_left(), 0u);

  // The name field's first key of each showing: reads 0, 3, 6, 9.
  ASSERT_GE(b.screens.size(), 10u);
  const Framebuffer page1 = b.screens[0], page2 = b.screens[3], again1 = b.screens[6],
                    back2 = b.screens[9];
  const Panel p = selection_panel_geometry();
  struct Slot {
    int k;
    std::string on_page1, on_page2;
  };
  for (const Slot& s : {Slot{0, "E00ng", "E26ng"}, Slot{13, "E13ng", "E39ng"},
                        Slot{12, "E12ng", "E38ng"}, Slot{14, "E14ng", ""},
                        Slot{25, "E25ng", ""}}) {
    SCOPED_TRACE(s.k);
    const Box box = name_slot(p, s.k);
    EXPECT_TRUE(same_box(page1, slot_reference(s.k, s.on_page1), box));
    EXPECT_TRUE(same_box(again1, slot_reference(s.k, s.on_page1), box));
    EXPECT_TRUE(same_box(page2, slot_reference(s.k, s.on_page2), box));
    EXPECT_TRUE(same_box(back2, slot_reference(s.k, s.on_page2), box));
  }
}

TEST_F(SelectManyEngines, PageKeysDoNothingWhenAllNamesFit) {
  store_numbered_engines(20);
  const std::string page_down{'\0', '\x51'};
  ScreenAtKeys& b = keys_with_screens("E05ng\r" + page_down + "Y");
  engine_dialog(select_engine, pass);
  EXPECT_EQ(record_name(pass.record), "E05ng");
  EXPECT_EQ(b.keys_left(), 0u);
}

}  // namespace
}  // namespace dialog_test
