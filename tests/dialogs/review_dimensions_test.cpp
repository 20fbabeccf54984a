// The dimension review after a selection: unchanged, modified, renamed,
// saved under a new name, a new engine, and the ending for an empty one.
#include <algorithm>
#include <filesystem>
#include <string>

#include "dialog_fixture.h"
#include "display/linkage_diagram.h"

namespace dialog_test {
namespace {

class ReviewDimensions : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    stored = {make_record("Alpha1", numbered_gear(100)), make_record("Beta22", numbered_gear(200)),
              make_record("Gamma3", numbered_gear(300))};
    write_records(stored);
  }
  // Selects by name, then reviews with the given keys.
  int select_and_review(const std::string& name, const std::string& review_keys) {
    keys(typed(name) + "Y" + review_keys);
    return run_to_end([this] {
      engine_dialog(select_engine, pass);
      engine_dialog(review_dimensions, pass);
    });
  }
  std::vector<EngineRecord> stored;
};

// One edit pass: the values typed for the dimensions given, Enter at the
// others, then the rename field.
std::string edit_pass(const std::vector<std::pair<int, std::string>>& values,
                      const std::string& rename = "") {
  std::string k;
  for (int i = 0; i < dimension_count; ++i) {
    auto it = std::find_if(values.begin(), values.end(), [i](const auto& v) { return v.first == i; });
    k += it == values.end() ? "\r" : typed(it->second);
  }
  return k + typed(rename);
}

std::string all_zeros_pass(const std::string& rename = "") {
  std::vector<std::pair<int, std::string>> zeros;
  for (int i = 0; i < dimension_count; ++i) zeros.push_back({i, "0"});
  return edit_pass(zeros, rename);
}

TEST_F(ReviewDimensions, AnExistingEngineReviewedWithoutChange) {
  EXPECT_EQ(select_and_review("Gamm", "NN"), -1);

  // The nineteen dimensions of numbered_gear(300) in the order of the
  // dimension table: the spare slot between 8 and 9 is no dimension.
  const Dimensions expected{300.5, 301.25,  302.5, 303.75,  304.5,  -305.25, 306.5, 307.75, 308.5, 309.25,
                            310.5, -311.75, 312.5, 313.25,  314.5,  315.75,  1,     -1,     318.5};
  EXPECT_EQ(pass.dimensions, expected);
  EXPECT_EQ(pass.record.gear, stored[2].gear);
  EXPECT_EQ(std::string(pass.working_name.data()), "Gamma3");  // full name copied in
  EXPECT_EQ(read_file(data_file_name), file_bytes(stored));
  EXPECT_EQ(console_transcript().find("Record stored"), std::string::npos);
}

TEST_F(ReviewDimensions, SavingUnchangedReplacesTheRecordInPlace) {
  EXPECT_EQ(select_and_review("Beta", "NYN"), -1);
  EXPECT_TRUE(shows_in_order({"Record stored"}));
  EXPECT_EQ(console_transcript().find("Record not found"), std::string::npos);
  EXPECT_EQ(read_file(data_file_name), file_bytes(stored));
}

// Bytes after the name's terminator mean nothing but are carried as they
// stand: Enter alone at every field and at the rename, then a save, gives
// back the stored record byte for byte.
TEST_F(ReviewDimensions, AnUnchangedPassSavesTheRecordByteForByte) {
  stored[1].name[12] = 'q';
  write_records(stored);
  EXPECT_EQ(select_and_review("Beta", "Y" + edit_pass({}) + "NYN"), -1);
  EXPECT_TRUE(shows_in_order({"Record stored"}));
  EXPECT_EQ(read_file(data_file_name), file_bytes(stored));
}

TEST_F(ReviewDimensions, AModificationPassStoresEachValueInItsOwnField) {
  // Y: one pass; then N: no more; Y save; N same name.
  const std::string edits = edit_pass({{0, "250"}, {4, "-12.5"}, {9, "33"}, {15, ".75"}, {18, "2"}});
  EXPECT_EQ(select_and_review("Beta", "Y" + edits + "NYN"), -1);

  GearModel expected = stored[1].gear;
  expected.conrod_length = 250;
  expected.advance_deg = -12.5;
  expected.hanger_length = 33;
  expected.port_width = 0.75;
  expected.rocker_ratio = 2;
  const auto after = read_records();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(names_of(after), names_of(stored));  // replaced in place
  EXPECT_EQ(after[1].gear, expected);            // the spare slot carried along
  EXPECT_EQ(after[0].gear, stored[0].gear);
  EXPECT_EQ(after[2].gear, stored[2].gear);
  EXPECT_EQ(pass.record.gear, expected);
}

TEST_F(ReviewDimensions, TwoPassesAndNoSaveLeaveTheFileButUseTheValues) {
  const std::string first = edit_pass({{1, "7"}});
  const std::string second = edit_pass({{2, "8"}});
  EXPECT_EQ(select_and_review("Alph", "Y" + first + "Y" + second + "NN"), -1);
  EXPECT_EQ(read_file(data_file_name), file_bytes(stored));
  EXPECT_EQ(pass.record.gear.crank_radius, 7);
  EXPECT_EQ(pass.record.gear.ecc_rod_length, 8);
}

TEST_F(ReviewDimensions, TheIntegerFieldsAreTruncatedAndSaturated) {
  struct Case {
    std::string admission, rocker;
    int16_t stored_admission, stored_rocker;
  };
  for (const Case& c : {Case{"1.9", "-1.9", 1, -1}, Case{"40000", "-99999", 32767, -32768},
                        Case{"-0.5", "99999999", 0, 32767}}) {
    SCOPED_TRACE(c.admission + " " + c.rocker);
    pass = Pass{};
    write_records(stored);
    const std::string edits = edit_pass({{16, c.admission}, {17, c.rocker}});
    EXPECT_EQ(select_and_review("Alph", "Y" + edits + "NYN"), -1);
    // The review itself still shows what was typed...
    EXPECT_EQ(pass.dimensions[16], std::stod(c.admission));
    // ...but the engine and its record hold the 16-bit values.
    EXPECT_EQ(pass.record.gear.admission, c.stored_admission);
    EXPECT_EQ(pass.record.gear.rocker_type, c.stored_rocker);
    const auto after = read_records();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].gear.admission, c.stored_admission);
    EXPECT_EQ(after[0].gear.rocker_type, c.stored_rocker);
  }
}

TEST_F(ReviewDimensions, RenamingInTheEditPassSavesUnderTheNewName) {
  const std::string edits = edit_pass({{3, "9.5"}}, "Alpha2");
  EXPECT_EQ(select_and_review("Alph", "Y" + edits + "NYN"), -1);

  EXPECT_TRUE(shows_in_order({"Record not found - storing new record ", "Record stored"}));
  const auto after = read_records();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0].gear, stored[0].gear);  // the old name's record is untouched
  EXPECT_EQ(record_name(after[3]), "Alpha2");
  EXPECT_EQ(after[3].gear.ecc_throw, 9.5);
  EXPECT_EQ(record_name(pass.record), "Alpha2");
}

TEST_F(ReviewDimensions, SaveUnderANewNameAppendsAndKeepsTheOld) {
  // A wrong key at the new-name question is answered on the console.
  EXPECT_EQ(select_and_review("Gamm", "NYx" "Y" + typed("Gamma4")), -1);

  EXPECT_TRUE(shows_in_order({"Not a valid answer  please re-enter", "Record stored"}));
  const auto after = read_records();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(record_name(after[2]), "Gamma3");
  EXPECT_EQ(after[2].gear, stored[2].gear);
  EXPECT_EQ(record_name(after[3]), "Gamma4");
  EXPECT_EQ(after[3].gear, stored[2].gear);
  EXPECT_EQ(record_name(pass.record), "Gamma4");
  EXPECT_EQ(std::string(pass.working_name.data()), "Gamma4");
}

TEST_F(ReviewDimensions, SaveUnderTheNameOfAnotherEngineReplacesThatOne) {
  EXPECT_EQ(select_and_review("Gamm", "NYY" + typed("Alpha1")), -1);
  const auto after = read_records();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(record_name(after[0]), "Alpha1");
  EXPECT_EQ(after[0].gear, stored[2].gear);
}

TEST_F(ReviewDimensions, ANewEngineIsEnteredOnceAndGoesStraightToTheSaveQuestion) {
  const std::string edits =
      edit_pass({{0, "100"}, {1, "10"}, {16, "1"}, {17, "0"}, {18, "1"}});
  HeadlessBackend* h = &keys("Delta\rY" + edits + "YN");
  EXPECT_EQ(run_to_end([this] {
              engine_dialog(select_engine, pass);
              engine_dialog(review_dimensions, pass);
            }),
            -1);
  EXPECT_EQ(h->keys_left(), 0u);  // no modification question was asked
  EXPECT_EQ(pass.new_record_pending, 0);
  const auto after = read_records();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(record_name(after[3]), "Delta");
  EXPECT_EQ(after[3].gear.conrod_length, 100);
  EXPECT_EQ(after[3].gear.crank_radius, 10);
  EXPECT_EQ(after[3].gear.admission, 1);
  EXPECT_EQ(after[3].gear.rocker_ratio, 1);
}

// --- the empty-record ending ---------------------------------------------------

TEST_F(ReviewDimensions, AnEmptyNewEngineIsDeletedAndTheProgramEnds) {
  HeadlessBackend& h = keys("Delta\rY" + edit_pass({}));
  const int status = run_to_end([this] {
    engine_dialog(select_engine, pass);
    engine_dialog(review_dimensions, pass);
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(shows_in_order({"Record stored", "\n\n\n    EMPTY RECORD - returning to system ",
                              "\n\n\nClose Window"}));
  EXPECT_NE(std::find(h.delays().begin(), h.delays().end(), 2000), h.delays().end());
  EXPECT_EQ(read_file(data_file_name), file_bytes(stored));  // the empty record is gone
  EXPECT_TRUE(std::filesystem::exists(temp_file_name));
}

// The deletion goes by the name typed in the edit pass, which has no
// record: the empty record the selection stored stays.
TEST_F(ReviewDimensions, AnEmptyNewEngineRenamedInItsPassFindsNoRecordToDelete) {
  EXPECT_EQ(select_and_review("Delta", edit_pass({}, "Omega")), 0);
  EXPECT_TRUE(shows_in_order({"\n\n\n    EMPTY RECORD - returning to system ", "No record to delete\n",
                              "\n\n\nClose Window"}));
  std::vector<EngineRecord> expected = stored;
  expected.push_back(make_record("Delta", GearModel{}));
  EXPECT_EQ(read_file(data_file_name), file_bytes(expected));
}

// Renamed to a stored engine, the empty one must not take that engine with it.
TEST_F(ReviewDimensions, AnEmptyNewEngineRenamedToAStoredEngineKeepsThatEngine) {
  EXPECT_EQ(select_and_review("Delta", edit_pass({}, "Gamma3")), 0);
  EXPECT_EQ(console_transcript().find("No record to delete"), std::string::npos);
  EXPECT_EQ(names_of(read_records()), (std::vector<std::string>{"Alpha1", "Beta22", "Gamma3", "Delta"}));
  EXPECT_EQ(read_records()[2].gear, stored[2].gear);
}

TEST_F(ReviewDimensions, ZeroingAStoredEngineEndsButKeepsItsRecord) {
  // The zeros were never saved: the stored engine keeps its real values.
  EXPECT_EQ(select_and_review("Beta", "Y" + all_zeros_pass() + "N"), 0);
  EXPECT_TRUE(shows_in_order({"\n\n\n    EMPTY RECORD - returning to system ", "\n\n\nClose Window"}));
  EXPECT_EQ(read_file(data_file_name), file_bytes(stored));
}

// The ending's look at the stored engine reads the file its deletion would
// change, even where no selection left that file open.
TEST_F(ReviewDimensions, ZeroingAStoredEngineKeepsItsRecordWithTheFileNotYetOpen) {
  pass.record = stored[1];
  keys("Y" + all_zeros_pass() + "N");
  ASSERT_FALSE(pass.records.record_file.is_open());
  EXPECT_EQ(run_to_end([this] { engine_dialog(review_dimensions, pass); }), 0);
  EXPECT_TRUE(shows_in_order({"\n\n\n    EMPTY RECORD - returning to system ", "\n\n\nClose Window"}));
  EXPECT_EQ(read_file(data_file_name), file_bytes(stored));
}

TEST_F(ReviewDimensions, ZeroingAndRenamingToAnotherEngineKeepsThatEngine) {
  EXPECT_EQ(select_and_review("Beta", "Y" + all_zeros_pass("Alpha1") + "N"), 0);
  EXPECT_EQ(read_file(data_file_name), file_bytes(stored));
}

TEST_F(ReviewDimensions, AStoredEmptyRecordIsDeletedWhenReviewed) {
  stored.insert(stored.begin() + 1, make_record("Hollow", GearModel{}));
  write_records(stored);
  EXPECT_EQ(select_and_review("Holl", "N"), 0);
  const auto after = read_records();
  EXPECT_EQ(names_of(after), (std::vector<std::string>{"Alpha1", "Beta22", "Gamma3"}));
}

// --- what the screen shows ---------------------------------------------------

TEST_F(ReviewDimensions, TheEditPassShowsTheLinkageDiagramUnderItsPanel) {
  ScreenAtKeys& b = keys_with_screens("Alph\rY" "Y" + edit_pass({}) + "NN");
  ASSERT_EQ(run_to_end([this] {
              engine_dialog(select_engine, pass);
              engine_dialog(review_dimensions, pass);
            }),
            -1);
  // Reads: 6 of the selection, the modification question, then the first
  // dimension's field.
  ASSERT_GT(b.screens.size(), 8u);
  const Framebuffer at_field = b.screens[7];
  const Framebuffer at_rename = b.screens[7 + dimension_count];

  start_graphics();
  draw_linkage_diagram();
  const Framebuffer& diagram = framebuffer();
  // Below the edit panel's outline the screen is exactly the diagram.
  const int first_row = screen_row(0.74) + 1;
  int differing = 0, coloured = 0;
  for (int y = first_row; y < diagram.height; ++y)
    for (int x = 0; x < diagram.width; ++x) {
      differing += at_field.at(x, y) != diagram.at(x, y);
      differing += at_rename.at(x, y) != diagram.at(x, y);
      coloured += diagram.at(x, y) == 4 || diagram.at(x, y) == 1 || diagram.at(x, y) == 2;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(coloured, 500);  // red rods, blue gear, green labels: a real drawing

  // A few fixed points: the white panel and the crank axle's blue circle.
  Panel d;
  d.x = 0.15;
  d.y = 0.01;
  d.width = 0.7;
  d.height = 0.7;
  EXPECT_EQ(at_field.at(panel_column(d, 0.97), panel_row(d, 0.03)), 15);
  const int axle_x = panel_column(d, 0.1), axle_y = panel_row(d, 0.5);
  const int r = to_pixel(screen_max_x() * (0.7 * 0.008));
  bool blue_ring = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) blue_ring |= at_field.at(axle_x + r + dx, axle_y + dy) == 1;
  EXPECT_TRUE(blue_ring);
}

TEST_F(ReviewDimensions, TheSummaryIsOnTheScreenAtTheQuestions) {
  ScreenAtKeys& b = keys_with_screens("Alph\rY" "NN");
  ASSERT_EQ(run_to_end([this] {
              engine_dialog(select_engine, pass);
              engine_dialog(review_dimensions, pass);
            }),
            -1);
  ASSERT_EQ(b.screens.size(), 8u);
  // The summary panel is light blue, outlined white, on a cleared screen.
  Panel s;
  s.x = 0.15;
  s.y = 0.05;
  s.width = 0.7;
  s.height = 0.9;
  const Framebuffer& at_modify = b.screens[6];
  EXPECT_EQ(at_modify.at(panel_column(s, 0.5), panel_row(s, 0.2)), 9);
  EXPECT_EQ(at_modify.at(panel_column(s, 0), panel_row(s, 0.5)), 15);
  EXPECT_EQ(at_modify.at(panel_column(s, 0) - 3, panel_row(s, 0.5)), 0);
  // The question text appears below the last dimension's line.
  const Box band{panel_column(s, 0.2), panel_row(s, 0.18), panel_column(s, 0.8),
                 panel_row(s, 0.14)};
  EXPECT_GT(count_colour(at_modify, band, 15), 0);
}

}  // namespace
}  // namespace dialog_test
