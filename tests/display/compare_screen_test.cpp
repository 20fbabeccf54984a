// The compare screen's pick and keys: the stored engines listed as the
// selection lists them, the pick held to the list, Enter comparing the pass's
// gear with the one picked, B P C and the way back; a record file that
// cannot be read is said, and nothing is compared.
#include "display/compare_screen.h"

#include <string>
#include <vector>

#include "display/compare_drawing.h"
#include "display_fixture.h"
#include "platform/keyboard.h"
#include "records/record_file.h"
#include "support/record_support.h"

namespace {

using namespace display_test;

constexpr int scan_up = 72;
constexpr int scan_down = 80;
constexpr int scan_page_down = 81;

class CompareScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine.gear = sample_gears::model_locomotive();
    set_record_name(engine, "Model 4-4-0");
    sweep_gear(engine, pass, 15);
    start_notching_screen(from, view(engine));
  }
  // The stored engines, in file order.
  void store(const std::vector<EngineRecord>& records) {
    test_support::write_file(data_file_name, test_support::record_file_bytes(records));
  }
  EngineRecord named(const char* name, double hanger) const {
    EngineRecord e = engine;
    set_record_name(e, name);
    e.gear.hanger_length = hanger;
    return e;
  }
  EngineRecord engine;
  NotchingScreen from{1};
};

TEST_F(CompareScreenTest, ThePickListsTheStoredEnginesAndEnterComparesWithTheOnePicked) {
  // Sorted by their first ten characters; names equal in those keep their
  // order in the file.
  store({named("Zebra", 3.8), engine, named("Alpha12345b", 3.9), named("Alpha12345a", 4.0)});
  CompareScreen s(1);
  start_compare_screen(s, from);
  ASSERT_TRUE(s.read_failure.empty());
  std::vector<std::string> names;
  for (const EngineRecord& r : s.stored) names.push_back(record_name(r));
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha12345b", "Alpha12345a", "Model 4-4-0", "Zebra"}));
  EXPECT_EQ(s.picked, 0);
  start_screen("");
  draw_compare_screen(s);  // how many names a page holds
  ASSERT_GT(s.visible_names, 4);

  struct Step {
    int key, scan;
    CompareKeyAction action;
    int picked;
  };
  const Step steps[] = {
      {key_extended, scan_up, CompareKeyAction::none, 0},  // no name above the first
      {key_extended, scan_down, CompareKeyAction::redraw, 1},
      {key_extended, scan_page_down, CompareKeyAction::redraw, 3},  // a page, held to the last
      {key_extended, scan_down, CompareKeyAction::none, 3},
      {'x', 0, CompareKeyAction::none, 3},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(compare_screen_key(s, step.key, step.scan), step.action);
    EXPECT_EQ(s.picked, step.picked);
  }
  ASSERT_EQ(compare_screen_key(s, key_enter, 0), CompareKeyAction::recompute);
  recompute_compare_screen(s);
  EXPECT_EQ(s.stage, CompareStage::compare);
  EXPECT_EQ(s.second_name, "Zebra");
  EXPECT_EQ(s.second_gear.hanger_length, 3.8);
  EXPECT_EQ(s.first_gear, engine.gear);
  // Only the hanger differs; the rows of both, paired setting by setting.
  for (int i = 0; i < dimension_count; ++i) EXPECT_EQ(s.comparison.differs[static_cast<size_t>(i)], i == 9) << i;
  ASSERT_EQ(s.lines.size(), 2 * s.comparison.gears[0].rows.size());
  for (size_t k = 0; k < s.lines.size(); ++k) {
    EXPECT_EQ(s.lines[k].engine, k % 2 == 0 ? 1 : 2);
    EXPECT_EQ(s.lines[k].row->setting.angle_rad, s.comparison.gears[k % 2].rows[k / 2].setting.angle_rad);
  }
}

TEST_F(CompareScreenTest, TheKeysOfTheComparison) {
  store({engine, named("Longer", 3.9)});
  CompareScreen s(1);
  start_compare_screen(s, from);
  EXPECT_EQ(record_name(s.stored[static_cast<size_t>(s.picked)]), "Longer");  // not the pass's own
  ASSERT_EQ(compare_screen_key(s, key_enter, 0), CompareKeyAction::recompute);
  recompute_compare_screen(s);

  // By cut-off: each gear's title and both engines' lines for every target.
  ASSERT_EQ(compare_screen_key(s, 'B', 0), CompareKeyAction::recompute);
  recompute_compare_screen(s);
  EXPECT_EQ(s.comparison.basis, ComparisonBasis::cut_off);
  EXPECT_EQ(s.lines.size(), 2 + 2 * 2 * cut_off_targets_pct.size());
  EXPECT_TRUE(s.lines.front().title);
  ASSERT_TRUE(s.comparison.gears[1].by_cut_off);
  EXPECT_FALSE(s.curves[1].forward.empty());

  EXPECT_EQ(compare_screen_key(s, 'P', 0), CompareKeyAction::redraw);
  EXPECT_TRUE(s.show_plots);
  EXPECT_EQ(compare_screen_key(s, '>', 0), CompareKeyAction::redraw);  // no columns to scroll in the plots
  EXPECT_EQ(s.message, "P shows the rows to scroll");
  EXPECT_EQ(compare_screen_key(s, 'p', 0), CompareKeyAction::redraw);  // the notice goes with the next key
  EXPECT_FALSE(s.show_plots);
  EXPECT_EQ(compare_screen_key(s, 'b', 0), CompareKeyAction::recompute);
  recompute_compare_screen(s);
  EXPECT_EQ(s.comparison.basis, ComparisonBasis::setting);

  EXPECT_EQ(compare_screen_key(s, 'C', 0), CompareKeyAction::redraw);
  EXPECT_EQ(s.stage, CompareStage::pick);
  EXPECT_EQ(compare_screen_key(s, 'M', 0), CompareKeyAction::leave);
  ASSERT_EQ(compare_screen_key(s, key_enter, 0), CompareKeyAction::recompute);
  EXPECT_EQ(compare_screen_key(s, key_escape, 0), CompareKeyAction::leave);
}

TEST_F(CompareScreenTest, ARecordFileThatCannotBeReadIsSaidAndNothingIsCompared) {
  // No lkw_data.dat in the folder.
  CompareScreen s(1);
  start_compare_screen(s, from);
  EXPECT_TRUE(s.stored.empty());
  EXPECT_FALSE(s.read_failure.empty());
  EXPECT_EQ(compare_screen_key(s, key_enter, 0), CompareKeyAction::redraw);
  EXPECT_EQ(s.stage, CompareStage::pick);
  start_screen("");
  record_text_ink(true);
  draw_compare_screen(s);
  bool said = false;
  for (const TextInk& t : recorded_text_ink()) said |= t.text.rfind("The record file cannot be read", 0) == 0;
  record_text_ink(false);
  EXPECT_TRUE(said);
  EXPECT_EQ(compare_screen_key(s, key_escape, 0), CompareKeyAction::leave);
}

// A stored gear that cannot be set at mid-gear has no figures: its lines
// and the line under them say why, in --compare's words, and it shows no
// mid-gear.
TEST_F(CompareScreenTest, AGearThatCannotBeSetSaysWhy) {
  store({named("Broken", 0.5)});
  CompareScreen s(1);
  start_compare_screen(s, from);
  ASSERT_EQ(compare_screen_key(s, key_enter, 0), CompareKeyAction::recompute);
  recompute_compare_screen(s);
  EXPECT_EQ(s.comparison.gears[1].trial.stop, TrialStop::mid_gear);
  const std::string why = compared_gear_failure(s, 1);
  EXPECT_EQ(why, "the gear of \"Broken\" cannot be assembled at mid-gear: the hanger cannot reach the lifting arm");
  EXPECT_TRUE(compared_gear_failure(s, 0).empty());
  for (const TableLine& line : s.lines) {
    if (line.engine == 2) {
      EXPECT_EQ(line.words.front(), why);
    }
  }
  // Its mid-gear is a dash, not the angle its trial was left at.
  start_screen("");
  record_text_ink(true);
  draw_compare_screen(s);
  const PixelRect dims = panel_rect(s.dims_panel);
  std::vector<std::string> mid_gear_line;
  int y = -1;
  for (const TextInk& t : recorded_text_ink()) {
    if (t.text == "Mid-gear, deg") y = t.y;
    if (y >= 0 && t.y == y && dims.contains(t.x, t.y)) mid_gear_line.push_back(t.text);
  }
  record_text_ink(false);
  ASSERT_FALSE(mid_gear_line.empty());
  EXPECT_EQ(mid_gear_line.back(), "-");
}

}  // namespace
