// The notching screen: what each key does to the range and the scroll
// position, the pass's row marked and locked settings said in red, the
// screen at other sizes, and the way back to the menu.
#include "display/notching_screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/cut_off_settings.h"

#include "display/notching_drawing.h"
#include "display/notching_session.h"
#include "display_fixture.h"
#include "examples/sample_engines.h"
#include "platform/keyboard.h"

namespace {

using namespace display_test;

constexpr int scan_page_up = 73;
constexpr int scan_page_down = 81;

class NotchingScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine.gear = sample_gears::model_locomotive();
    set_record_name(engine, "Model 4-4-0");
    sweep_gear(engine, pass, 20);
  }
  EngineRecord engine;
};

struct Key {
  int key;
  int scan = 0;
};

TEST_F(NotchingScreenTest, KeysChangeTheRangeWithinItsLimits) {
  struct Case {
    const char* what;
    NotchingRange start;
    std::vector<Key> keys;
    NotchingRange expected;
    NotchingKeyAction last_action;
  };
  const NotchingRange d{};  // -25 to 25 in steps of 5
  const Case cases[] = {
      {"F raises the first setting", d, {{'F'}}, {-24, 25, 5}, NotchingKeyAction::recompute},
      {"f lowers it", d, {{'f'}, {'f'}}, {-27, 25, 5}, NotchingKeyAction::recompute},
      {"T and t move the last", d, {{'T'}, {'T'}, {'t'}}, {-25, 26, 5}, NotchingKeyAction::recompute},
      {"S makes the step larger", d, {{'S'}}, {-25, 25, 10}, NotchingKeyAction::recompute},
      {"no step above 10", d, {{'S'}, {'S'}}, {-25, 25, 10}, NotchingKeyAction::none},
      {"s goes down the steps", d, {{'s'}, {'s'}, {'s'}}, {-25, 25, 1}, NotchingKeyAction::recompute},
      {"no step below 0.5", d, {{'s'}, {'s'}, {'s'}, {'s'}, {'s'}}, {-25, 25, 0.5}, NotchingKeyAction::none},
      {"the first setting may reach the last", {4, 5, 5}, {{'F'}}, {5, 5, 5}, NotchingKeyAction::recompute},
      {"but not pass it", {5, 5, 5}, {{'F'}}, {5, 5, 5}, NotchingKeyAction::none},
      {"nor the last the first", {5, 5, 5}, {{'t'}}, {5, 5, 5}, NotchingKeyAction::none},
      {"not beyond 90 degrees up", {-90, 0, 5}, {{'f'}}, {-90, 0, 5}, NotchingKeyAction::none},
      {"not beyond 90 degrees down", {0, 90, 5}, {{'T'}}, {0, 90, 5}, NotchingKeyAction::none},
      {"other keys do nothing", d, {{'x'}, {'1'}, {key_enter}, {0, 59}}, d, NotchingKeyAction::none},
      {"B switches the basis", d, {{'B'}}, d, NotchingKeyAction::recompute},
      {"C opens the comparison", d, {{'c'}}, d, NotchingKeyAction::compare},
      {"M leaves", d, {{'M'}}, d, NotchingKeyAction::leave},
      {"m leaves", d, {{'m'}}, d, NotchingKeyAction::leave},
      {"Esc leaves", d, {{key_escape}}, d, NotchingKeyAction::leave},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NotchingScreen screen;
    start_notching_screen(screen, view(engine));
    screen.range = c.start;
    recompute_notching_screen(screen);
    NotchingKeyAction action = NotchingKeyAction::none;
    for (const Key& k : c.keys) {
      action = notching_screen_key(screen, k.key, k.scan);
      if (action == NotchingKeyAction::recompute) recompute_notching_screen(screen);
    }
    EXPECT_EQ(screen.range, c.expected);
    EXPECT_EQ(action, c.last_action);
  }
}

TEST_F(NotchingScreenTest, PageKeysScrollRowsThatDoNotFit) {
  start_screen("");
  NotchingScreen screen;
  start_notching_screen(screen, view(engine));
  recompute_notching_screen(screen);
  draw_notching_screen(screen);
  ASSERT_EQ(screen.rows.size(), 11u);  // the pass at 20 is a setting of the range
  ASSERT_GE(screen.scroll.visible_rows, 11);
  EXPECT_EQ(notching_screen_key(screen, key_extended, scan_page_down), NotchingKeyAction::none);

  screen.range.step_deg = 0.5;  // 101 settings
  recompute_notching_screen(screen);
  draw_notching_screen(screen);
  const int page = screen.scroll.visible_rows;
  const int rows = static_cast<int>(screen.rows.size());
  ASSERT_EQ(rows, 101);
  ASSERT_LT(page, rows);
  EXPECT_EQ(notching_screen_key(screen, key_extended, scan_page_up), NotchingKeyAction::none);
  EXPECT_EQ(notching_screen_key(screen, key_extended, scan_page_down), NotchingKeyAction::redraw);
  EXPECT_EQ(screen.scroll.first_row, page);
  while (notching_screen_key(screen, key_extended, scan_page_down) == NotchingKeyAction::redraw) {
  }
  EXPECT_EQ(screen.scroll.first_row, rows - page);  // the last page is full
  EXPECT_EQ(notching_screen_key(screen, key_extended, scan_page_up), NotchingKeyAction::redraw);
  EXPECT_EQ(screen.scroll.first_row, rows - 2 * page);

  // A shorter range keeps the scroll position within the rows.
  screen.range = NotchingRange{};
  recompute_notching_screen(screen);
  EXPECT_EQ(screen.scroll.first_row, 0);
}

// The first and last pixel row of a rectangle holding a colour.
struct RowSpan {
  int first = -1;
  int last = -1;
};
RowSpan rows_with(const Framebuffer& f, PixelRect r, int colour) {
  RowSpan span;
  for (int y = r.top; y <= r.bottom; ++y) {
    if (count_colour(f, {r.left, y, r.right, y}, colour) == 0) continue;
    if (span.first < 0) span.first = y;
    span.last = y;
  }
  return span;
}

TEST_F(NotchingScreenTest, ThePassIsMarkedAndLockedSettingsSaySoInRed) {
  // A short hanger on a weighshaft beyond the link: the gear locks at 20
  // and 25 degrees partway round, and from 20 degrees up at crank 0; the
  // pass at 10.
  EngineRecord e = engine;
  e.gear = sample_engines::five_inch_gauge();
  e.gear.hanger_length = 1.0;
  e.gear.weighshaft_dx = 8.0;
  ScreenPass locking;
  sweep_gear(e, locking, 10);

  start_screen("M");
  NotchingScreen screen;
  start_notching_screen(screen, locking.view(e));
  recompute_notching_screen(screen);
  draw_notching_screen(screen);
  const Framebuffer& f = framebuffer();

  ASSERT_EQ(screen.rows.size(), 11u);
  int locked = 0;
  for (const NotchingRow& r : screen.rows) locked += !r.assembled();
  EXPECT_EQ(locked, 4);
  EXPECT_FALSE(screen.rows.front().assembled());
  EXPECT_FALSE(screen.rows.back().assembled());

  // One band behind the pass's row, a line high; the locked settings, the
  // first and the last rows, in red above and below it, none in it.
  int pass_rows = 0;
  for (const NotchingRow& r : screen.rows) pass_rows += r.setting.is_pass;
  EXPECT_EQ(pass_rows, 1);
  const PixelRect table = panel_rect(screen.table_panel);
  const RowSpan band = rows_with(f, table, cyan);
  ASSERT_GE(band.first, 0);
  EXPECT_GE(band.last - band.first, 6);
  EXPECT_LE(band.last - band.first, 14);
  const RowSpan words = rows_with(f, table, red);
  ASSERT_GE(words.first, 0);
  EXPECT_LT(words.first, band.first);
  EXPECT_GT(words.last, band.last);
  EXPECT_EQ(count_colour(f, {table.left, band.first, table.right, band.last}, red), 0);
  EXPECT_GT(count_colour(f, table, red), 400);

  // The plots cross the locked settings in red on their setting axis.
  for (const Panel& p : screen.plot_panels) EXPECT_GT(count_colour(f, panel_rect(p), red), 10);

  // The way back: the screen cleared to the light grey of the menu.
  show_notching_table(locking.view(e));
  const Framebuffer& after = framebuffer();
  EXPECT_EQ(count_colour(after, {0, 0, after.width - 1, after.height - 1}, light_grey),
            after.width * after.height);
}

// By cut-off each target's line is the row found for it (the search's own
// result for the pass's gear and reference): its target and the setting
// found are drawn, its mean cut-off within the tolerance; a target the
// range does not reach says so in the search's words. B again gives the
// table by setting exactly as it was.
TEST_F(NotchingScreenTest, ByCutOffEachLineIsTheSettingFoundForItsTarget) {
  start_screen("");
  NotchingScreen screen(2);
  start_notching_screen(screen, view(engine));
  screen.range = NotchingRange{-15, 15, 5};  // full gear short of 75 %
  recompute_notching_screen(screen);
  const std::vector<NotchingRow> by_setting = screen.rows;
  ASSERT_EQ(notching_screen_key(screen, 'B', 0), NotchingKeyAction::recompute);
  recompute_notching_screen(screen);

  NotchingWorkspace workspace(1);
  CutOffSettings expected;
  compute_cut_off_settings(screen.input, screen.range, workspace, expected);
  ASSERT_EQ(screen.lines.size(), 2 + expected.forward.size() + expected.back.size());

  // Every page of the table, drawn, its texts kept.
  std::vector<std::string> texts;
  record_text_ink(true);
  do {
    draw_notching_screen(screen);
    for (const TextInk& t : recorded_text_ink()) texts.push_back(t.text);
    record_text_ink(true);
  } while (notching_screen_key(screen, key_extended, scan_page_down) == NotchingKeyAction::redraw);
  record_text_ink(false);
  auto drew = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };

  int found = 0, missed = 0;
  size_t line = 0;
  for (const std::vector<CutOffRow>* side : {&expected.forward, &expected.back}) {
    ++line;  // the gear's title
    for (const CutOffRow& r : *side) {
      SCOPED_TRACE(testing::Message() << r.target_pct << " % " << (r.direction > 0 ? "forward" : "back"));
      const TableLine& l = screen.lines[line++];
      ASSERT_TRUE(l.target_pct);
      EXPECT_EQ(*l.target_pct, r.target_pct);
      if (r.found()) {
        ++found;
        ASSERT_TRUE(l.row);
        EXPECT_EQ(l.row->setting.angle_rad, r.row->setting.angle_rad);
        EXPECT_LE(std::fabs(*mean_cut_off(*l.row) - r.target_pct), cut_off_tolerance_pct);
        char setting[32];
        std::snprintf(setting, sizeof setting, "%.1f", r.row->setting.angle_deg);
        EXPECT_TRUE(drew(setting));
      } else {
        ++missed;
        EXPECT_FALSE(l.row);
        EXPECT_TRUE(drew(r.why)) << r.why;
      }
    }
  }
  EXPECT_GT(found, 10);
  ASSERT_GT(missed, 0) << "the range was meant to stop short of full gear";
  EXPECT_EQ(expected.forward.back().miss, CutOffMiss::short_of_it);  // 75 % forward, drawn above
  // The figures of merit are those of the rows found.
  EXPECT_EQ(screen.merit.working_settings, found);

  ASSERT_EQ(notching_screen_key(screen, 'b', 0), NotchingKeyAction::recompute);
  recompute_notching_screen(screen);
  ASSERT_EQ(screen.rows.size(), by_setting.size());
  for (size_t k = 0; k < by_setting.size(); ++k) EXPECT_TRUE(screen.rows[k].events == by_setting[k].events) << k;
}

TEST_F(NotchingScreenTest, TheScreenFitsOtherSizes) {
  for (auto [w, h] : {std::pair{320, 240}, std::pair{800, 480}, std::pair{1280, 1024}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    set_screen_size(w, h);
    use_headless(HeadlessOptions{"", ""});
    start_graphics();
    NotchingScreen screen;
    start_notching_screen(screen, view(engine));
    recompute_notching_screen(screen);
    draw_notching_screen(screen);
    const Framebuffer& f = framebuffer();
    EXPECT_GE(screen.scroll.visible_rows, 1);
    // Every panel is on the screen, with the pass's band in the table.
    EXPECT_GT(count_colour(f, panel_rect(screen.table_panel), cyan), 0);
    for (const Panel& p : screen.plot_panels) EXPECT_GT(count_colour(f, panel_rect(p), cyan), 0);
  }
}

}  // namespace

namespace {

// The setting as "results.txt" writes it in its header: "%5.1f" of the
// lifting-arm angle held in radians.
std::string setting_in_results_file() {
  const std::string text = test_support::read_file("results.txt");
  const size_t at = text.find("Lifting arm at ");
  std::string figure = text.substr(at + 15, 5);
  figure.erase(0, figure.find_first_not_of(' '));
  return figure;
}

}  // namespace

// The screen's own line names the pass's setting with the digit the results
// file and the summary show, also for settings such as 7.25 degrees whose
// last decimal the two ways of turning radians into degrees round apart.
TEST_F(NotchingScreenTest, TheStatusLineNamesThePassAsTheResultsFileDoes) {
  for (double typed : {7.25, 12.45, -20.95, 20.15}) {
    SCOPED_TRACE(typed);
    pass = ScreenPass{};
    sweep_gear(engine, pass, typed, typed < 0 ? -1 : 1);
    const std::string expected = "the pass: " + setting_in_results_file() + " deg";

    start_screen("M");
    NotchingScreen screen;
    start_notching_screen(screen, view(engine));
    recompute_notching_screen(screen);
    record_text_ink(true);
    draw_notching_screen(screen);
    std::string status;
    for (const TextInk& t : recorded_text_ink())
      if (t.text.starts_with("Settings ")) status = t.text;
    record_text_ink(false);
    EXPECT_NE(status.find(expected), std::string::npos) << status;
  }
}
