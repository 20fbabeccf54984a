// The what-if screen driven by its keys: the step each kind of dimension
// takes, picking a dimension by the arrows or its number, values typed and
// refused, undo of the last and of every change restoring the table (and
// the screen) exactly, a gear made impossible and brought back, the gear
// handed back by K and nothing of the pass touched, and every text
// inside its panel.
#include "display/what_if_screen.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "display/notching_session.h"
#include "display/what_if_dimensions.h"
#include "display/what_if_drawing.h"
#include "display_fixture.h"
#include "examples/sample_engines.h"
#include "model/lifting_arm_step.h"
#include "platform/keyboard.h"
#include "screen_keys.h"
#include "screens_fixture.h"

namespace {

using namespace display_test;

std::string pick(int dimension) { return std::to_string(dimension) + "\r"; }
std::string typed(const std::string& value) { return "\r" + value + "\r"; }  // Enter opens the field

class WhatIfScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    use(sample_engines::five_inch_gauge());
  }

  // The engine and its pass with equal leads typed at 15 degrees, made by
  // the program's own lifting-arm step (the angle as its prompt takes it);
  // then the what-if screen for it.
  void use(GearModel gear, double equal_deg = 15) {
    pass = ScreenPass{};
    engine = EngineRecord{};
    engine.gear = gear;
    set_record_name(engine, "Model 4-4-0");
    PassSolution& s = pass.solution;
    s.mid_gear_angle = find_mid_gear(engine.gear);
    pass.equal_lead_arm_angle = equal_deg;
    take_lifting_arm_setting(s, engine.gear, setting_from_prompt(equal_deg, s.lifting_arm_angle));
    sweep_lifting_arm_setting(s, engine.gear, "Model 4-4-0", ValveReference::equal_leads);
    NotchingScreen from;
    start_notching_screen(from, view(engine));
    screen = std::make_unique<WhatIfScreen>(2);
    start_what_if_screen(*screen, from);
  }

  void TearDown() override {
    record_text_ink(false);
    set_screen_size(640, 480);
    ScreenTest::TearDown();
  }

  // Runs the screen on these keys (which end it); the screen is left drawn
  // and may be run again with more keys, as if never left. The texts it
  // drew stay recorded until the next run.
  std::optional<GearModel> run(const std::string& keys, int* status = nullptr) {
    start_screen(keys);
    record_text_ink(true);
    std::optional<GearModel> kept;
    const int end = test_support::run_to_end([&] { kept = run_what_if_screen(*screen); });
    if (status != nullptr) *status = end;
    EXPECT_EQ(end, -1) << "the keys ran out";
    return kept;
  }

  EngineRecord engine;
  std::unique_ptr<WhatIfScreen> screen;
};

TEST_F(WhatIfScreenTest, EachDimensionStepsByWhatSuitsIt) {
  struct Case {
    const char* what;
    GearModel gear;
    std::string keys;
    int dimension;
    double expected;
    size_t changes;
  };
  const GearModel five = sample_engines::five_inch_gauge();  // throw 0.5: lengths by 0.005
  const Case cases[] = {
      {"a length, a hundredth of the throw", five, pick(9) + right, 9, 3.755, 1},
      {"down two steps", five, pick(9) + left + left, 9, 3.74, 2},
      {"the step ten times larger", five, pick(9) + "*" + right, 9, 3.8, 1},
      {"a thousand times smaller, and no further", five, pick(9) + "////" + right, 9, 3.750005, 1},
      {"a thousand times larger, and no further", five, pick(9) + "****" + right, 9, 8.75, 1},
      {"steps of a sign-changing offset", five, pick(11) + times(right, 3) + left, 11, 0.01, 4},
      {"a negative offset towards 0", five, pick(12) + right, 12, -0.37, 1},
      {"the advance by a tenth of a degree", five, pick(4) + right + right, 4, 20.2, 2},
      {"the rocker ratio by a hundredth", five, pick(18) + right, 18, 1.01, 1},
      {"admission to outside, and no further", five, pick(16) + left + left + right, 16, 1, 2},
      {"the rocker through none to reversing, and no further", five, pick(17) + times(left, 3), 17, -1, 2},
      {"the arrows pick the neighbours", five, up + down + down + right, 2, 6.505, 1},
      {"full size in millimetres: 0.5 mm", sample_engines::express_18x26(), pick(9) + right, 9, 610.5, 1},
      {"a 3 1/2-inch gauge: 0.002", sample_engines::slide_valve_3half(), pick(8) + right, 8, 2.127, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    use(c.gear);
    run(c.keys + esc);
    // Exactly the decimal a user would type for it.
    EXPECT_EQ(dimension_value(screen->gear, c.dimension), c.expected);
    EXPECT_EQ(screen->changes.size(), c.changes);
    for (int i = 0; i < dimension_count; ++i)
      if (i != c.dimension) {
        EXPECT_EQ(dimension_value(screen->gear, i), dimension_value(screen->original(), i)) << i;
      }
    EXPECT_EQ(screen->gear.spare, screen->original().spare);
  }
}

TEST(WhatIfSteps, ALengthStepsByItsThrowOrWhatStandsInForIt) {
  // The hanger's step, from gears whose throw or crank radius may not give
  // one: each falls back to the next size, never to a step of nothing.
  constexpr double tiniest = std::numeric_limits<double>::denorm_min();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double ecc_throw, crank_radius;
    int power;
    double expected;
  };
  const Case cases[] = {
      {"a hundredth of the throw, rounded down", 0.5, 1.5, 0, 0.005},
      {"ten times smaller", 0.5, 1.5, -1, 0.0005},
      {"no throw: the crank radius", 0, 1.5, 0, 0.01},
      {"a throw with no hundredth: the crank radius", tiniest, 1.5, -1, 0.001},
      {"a throw that is not a number", std::nan(""), 1.5, 0, 0.01},
      {"neither: a hundredth of 1", -inf, 0, 0, 0.01},
      {"a huge throw", 2e300, 1.5, 0, 2e298},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GearModel g = sample_engines::five_inch_gauge();
    g.ecc_throw = c.ecc_throw;
    g.crank_radius = c.crank_radius;
    EXPECT_EQ(dimension_step(9, g, c.power), c.expected);
  }
}

TEST_F(WhatIfScreenTest, ADimensionIsPickedByItsNumber) {
  struct Case {
    const char* what;
    std::string keys;
    int selected;
    const char* message;  // drawn on the way, or nullptr
  };
  const Case cases[] = {
      {"one digit", "7\r", 7, nullptr},
      {"two digits", "15\r", 15, nullptr},
      {"a third digit is not taken", "123\r", 12, nullptr},
      {"Backspace takes a digit back", "18\b4\r", 14, nullptr},
      {"no dimension 19", "5\r19\r", 5, "there is no dimension 19"},
      {"Esc drops a number half typed, and does not leave", "9\r1" + std::string(1, esc), 9, nullptr},
      {"another key drops it too", "9\r1U", 9, "nothing to undo"},
      {"no dimension above 0", up, 0, nullptr},
      {"none below 18", "17\r" + down + down + down, 18, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    use(sample_engines::five_inch_gauge());
    run(c.keys + esc);
    EXPECT_EQ(screen->selected, c.selected);
    EXPECT_TRUE(screen->changes.empty());
    if (c.message != nullptr) {
      EXPECT_TRUE(drew(c.message));
    }
  }
}

TEST_F(WhatIfScreenTest, TypedValuesAreTakenOrRefused) {
  struct Case {
    const char* what;
    int dimension;
    std::string value_keys;  // typed into the field, Enter included
    double expected;
    const char* message;  // nullptr: taken
  };
  const Case cases[] = {
      {"a length", 9, "1.3\r", 1.3, nullptr},
      {"a negative offset", 11, "-.05\r", -0.05, nullptr},
      {"Enter alone keeps the value", 9, "\r", 3.75, nullptr},
      {"the value it has already", 9, "3.750\r", 3.75, "that is the value it has"},
      {"admission truncated as the review does", 16, "-1.9\r", -1, nullptr},
      {"no admission of 2", 16, "2\r", 1, "admission is 1 (inside) or -1 (outside)"},
      {"nor of a half", 16, "0.5\r", 1, "admission is 1 (inside) or -1 (outside)"},
      {"no rocker", 17, "0\r", 0, nullptr},
      {"no rocker of -5", 17, "-5\r", 1, "the rocker is 0 (none), 1 or -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    use(sample_engines::five_inch_gauge());
    run(pick(c.dimension) + "\r" + c.value_keys + esc);
    EXPECT_EQ(dimension_value(screen->gear, c.dimension), c.expected);
    EXPECT_EQ(screen->changes.size(),
              dimension_value(screen->original(), c.dimension) == c.expected ? 0u : 1u);
    if (c.message != nullptr) {
      EXPECT_TRUE(drew(c.message));
    }
  }

  // The field itself takes only digits, a point and a leading minus; what
  // reaches the screen is refused all the same when it is not a number.
  constexpr double inf = std::numeric_limits<double>::infinity();
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf}) {
    screen->selected = 9;
    EXPECT_FALSE(take_typed_value(*screen, bad));
    EXPECT_EQ(screen->message, "not a finite number: refused");
    EXPECT_EQ(screen->gear, screen->original());
  }
}

TEST_F(WhatIfScreenTest, UndoRestoresTheTableAndTheScreenExactly) {
  run(std::string(1, esc));
  const std::vector<NotchingRow> at_start = screen->table.rows;
  const Framebuffer start_screen_pixels = framebuffer();

  run(pick(9) + times(right, 3) + esc);
  const std::vector<NotchingRow> hanger_changed = screen->table.rows;
  const GearModel hanger_gear = screen->gear;
  EXPECT_FALSE(same_rows(hanger_changed, at_start));  // the change moved the figures

  run(pick(12) + typed("-0.3") + esc);
  EXPECT_FALSE(same_rows(screen->table.rows, hanger_changed));
  ASSERT_EQ(screen->changes.size(), 4u);

  run("U" + std::string(1, esc));
  EXPECT_EQ(screen->gear, hanger_gear);
  EXPECT_EQ(screen->selected, 12);  // the undone dimension is picked
  EXPECT_TRUE(same_rows(screen->table.rows, hanger_changed));

  // Every change undone: the table and the whole screen as they began.
  run("A" + pick(0) + esc);
  EXPECT_EQ(screen->gear, screen->original());
  EXPECT_TRUE(screen->changes.empty());
  EXPECT_TRUE(same_rows(screen->table.rows, at_start));
  EXPECT_EQ(framebuffer().pixels, start_screen_pixels.pixels);
}

TEST_F(WhatIfScreenTest, AnImpossibleGearSaysWhereItLocksAndCanBeUndone) {
  run(std::string(1, esc));
  const std::vector<NotchingRow> at_start = screen->table.rows;

  // A hanger that cannot reach the centred link: nothing can be set.
  run(pick(9) + typed("0.5") + "K" + esc);
  EXPECT_EQ(screen->trial.stop, TrialStop::mid_gear);
  for (const NotchingRow& r : screen->table.rows) EXPECT_FALSE(r.assembled());
  EXPECT_TRUE(drew("cannot be set at mid-gear: the hanger cannot reach the arm"));
  EXPECT_TRUE(drew("FIGURES OF MERIT:  -  the gear does not assemble everywhere"));
  EXPECT_TRUE(drew("The changed gear cannot be drawn: it locks"));
  EXPECT_TRUE(drew("cannot keep: the gear cannot be set at mid-gear"));

  run("U" + std::string(1, esc));
  EXPECT_TRUE(screen->trial.ok());
  EXPECT_TRUE(same_rows(screen->table.rows, at_start));

  // A short hanger on a weighshaft beyond the link locks at the ends of the
  // range; the pass's settings (15) still assemble, so it may be kept. The
  // rows are paged through (the hint under them takes room).
  const std::string page_down("\0Q", 2);
  const std::optional<GearModel> kept = run(pick(6) + typed("8") + pick(9) + typed("1") + page_down + "K");
  EXPECT_TRUE(screen->trial.ok());
  int locked = 0;
  for (const NotchingRow& r : screen->table.rows) {
    if (r.assembled()) continue;
    ++locked;
    EXPECT_TRUE(drew("locks at crank " + std::to_string(r.lock->crank_angle_deg) +
                     " deg: the hanger cannot reach the arm"));
  }
  EXPECT_GE(locked, 2);
  EXPECT_TRUE(drew("FIGURES OF MERIT:  -  the gear does not assemble everywhere"));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->weighshaft_dx, 8);
  EXPECT_EQ(kept->hanger_length, 1);
}

// A change made after one the gear could not take is a trial of its own:
// nothing of the failed trial (its stop, its locked rows) stays behind.
TEST_F(WhatIfScreenTest, AChangeAfterAFailedOneIsATrialOfItsOwn) {
  run(pick(9) + typed("3.9") + esc);
  ASSERT_TRUE(screen->trial.ok());
  const std::vector<NotchingRow> good_alone = screen->table.rows;

  use(sample_engines::five_inch_gauge());
  run(pick(9) + typed("0.5") + esc);
  ASSERT_EQ(screen->trial.stop, TrialStop::mid_gear);
  const std::optional<GearModel> kept = run(pick(9) + typed("3.9") + "K");
  EXPECT_TRUE(screen->trial.ok());
  EXPECT_TRUE(same_rows(screen->table.rows, good_alone));
  for (const NotchingRow& r : screen->table.rows) EXPECT_TRUE(r.assembled());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->hanger_length, 3.9);
}

bool drew_in(const std::vector<TextInk>& texts, const std::string& start) {
  for (const TextInk& t : texts)
    if (t.text.rfind(start, 0) == 0) return true;
  return false;
}

// Every text drawn, in the order drawn, one space between: a sentence the
// table's lines wrap is found whole.
std::string drawn_text() {
  std::string all;
  for (const TextInk& t : recorded_text_ink()) all += (all.empty() ? "" : " ") + t.text;
  return all;
}

// A gear that does not assemble everywhere gets the range of the dimension
// last changed that would, as the computation gives it for the table's
// settings and the equal-lead setting; one that assembles gets none.
TEST_F(WhatIfScreenTest, TheHintIsTheAssembleRangeOfTheDimensionLastChanged) {
  struct Case {
    const char* what;
    std::string keys;
    int dimension;  // last changed; -1: no hint
  };
  const Case cases[] = {
      {"the hanger too short to set at mid-gear", pick(9) + typed("0.5"), 9},
      {"the weighshaft moved, then the hanger: it locks part way", pick(6) + typed("8") + pick(9) + typed("1"), 9},
      {"the hanger, then the weighshaft last: none of its values helps", pick(9) + typed("1") + pick(6) + typed("8"), 6},
      {"undone to a gear that assembles", pick(9) + typed("0.5") + "U", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    use(sample_engines::five_inch_gauge());
    run(c.keys + esc);
    record_text_ink(true);  // the screen as it is left
    draw_what_if_screen(*screen);
    const std::string drawn = drawn_text();
    if (c.dimension < 0) {
      EXPECT_FALSE(screen->hint);
      EXPECT_EQ(drawn.find("Hint: "), std::string::npos);
      continue;
    }
    AssembleRangeQuestion q;
    q.gear = screen->gear;
    q.dimension = c.dimension;
    notching_settings(NotchingRange{}, pass.solution.lifting_arm_angle, q.settings);
    q.settings.push_back({15, equal_lead_setting_rad(15), false});
    const AssembleRange expected = assemble_range(q);
    ASSERT_NE(expected.outcome, AssembleRangeOutcome::cannot_search);
    EXPECT_NE(drawn.find("Hint: " + expected.sentence), std::string::npos) << expected.sentence << "\n" << drawn;
    EXPECT_NE(expected.sentence.find(dimension_in_sentence(c.dimension)), std::string::npos);
  }
}

// After a change the figures of merit read as they were (the notching
// table's), an arrow, as they are (the changed gear's own table) and the
// change with its sign; the plots draw the gear as it was faintly, and
// only after a change.
TEST_F(WhatIfScreenTest, AfterAChangeTheFiguresReadBeforeAndAfter) {
  run(std::string(1, esc));
  const FiguresOfMerit before = screen->table.merit;
  const PixelRect plots{panel_rect(screen->table.plot_panels[0]).left, panel_rect(screen->table.plot_panels[0]).top,
                        panel_rect(screen->table.plot_panels[2]).right, panel_rect(screen->table.plot_panels[2]).bottom};
  EXPECT_EQ(count_colour(framebuffer(), plots, light_red), 0);
  EXPECT_EQ(drawn_text().find(" -> "), std::string::npos);

  run(pick(9) + typed("3.9") + esc);
  // The changed gear's own figures, from a trial made here.
  auto work = std::make_unique<SweepResult>();
  GearTrial trial;
  try_gear(screen->gear, 15, *work, trial);
  ASSERT_TRUE(trial.ok());
  NotchingWorkspace workspace(1);
  std::vector<NotchingRow> rows;
  compute_trial_table(trial, screen->table.settings, workspace, rows);
  const FiguresOfMerit after = figures_of_merit(rows);
  ASSERT_TRUE(before.forward_cut_off_difference && after.forward_cut_off_difference);
  ASSERT_TRUE(before.largest_die_slip && after.largest_die_slip);

  auto at = [](const char* format, const FigureAtSetting& f) {
    char text[64];
    std::snprintf(text, sizeof text, format, f.value, f.angle_deg);
    return std::string(text);
  };
  auto signed_change = [](double change, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.*f", decimals, change);
    return std::string(text);
  };
  const std::string drawn = drawn_text();
  const std::string forward = at("%.2f %% at %.1f", *before.forward_cut_off_difference) + " -> " +
                              at("%.2f %% at %.1f", *after.forward_cut_off_difference) + " " +
                              signed_change(after.forward_cut_off_difference->value -
                                                before.forward_cut_off_difference->value, 2);
  EXPECT_NE(drawn.find(forward), std::string::npos) << forward << "\n" << drawn;
  const std::string slip = at("%.3f at %.1f", *before.largest_die_slip) + " -> " +
                           at("%.3f at %.1f", *after.largest_die_slip) + " " +
                           signed_change(after.largest_die_slip->value - before.largest_die_slip->value, 3);
  EXPECT_NE(drawn.find(slip), std::string::npos) << slip;
  EXPECT_GT(count_colour(framebuffer(), plots, light_red), 20) << "the head end's cut-off as it was, faint";
}

// The texts of a line never run into each other: at a step of 1
// degree the range, the rows count and the columns shown, and after a
// change that locks the hint, each keep a place of their own, at 640 x 480
// and at twice that.
TEST_F(WhatIfScreenTest, TheTextsOfALineInTheTableDoNotRunIntoEachOther) {
  for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 960}}) {
    for (const std::string& keys : {std::string(), pick(6) + typed("8") + pick(9) + typed("1")}) {
      SCOPED_TRACE(testing::Message() << width << " x " << height << (keys.empty() ? "" : ", locked part way"));
      use(sample_engines::five_inch_gauge());
      screen->table.range.step_deg = 1;
      open_sized_screen(width, height, keys + esc);
      ASSERT_EQ(test_support::run_to_end([&] { run_what_if_screen(*screen); }), -1);
      record_text_ink(true);
      draw_what_if_screen(*screen);
      const PixelRect table = panel_rect(screen->table_panel);
      std::vector<TextInk> inside;
      for (const TextInk& t : recorded_text_ink())
        if (!t.empty() && table.contains(t.x, t.y)) inside.push_back(t);
      record_text_ink(false);
      EXPECT_TRUE(drew_in(inside, "Rows 1-"));
      int overlapping = 0;
      for (size_t a = 0; a < inside.size(); ++a)
        for (size_t b = a + 1; b < inside.size(); ++b) {
          const TextInk& x = inside[a];
          const TextInk& y = inside[b];
          // On one line (a descender may touch the line below, as on every screen).
          const bool meet = x.y == y.y && x.left <= y.right && y.left <= x.right;
          if (meet && ++overlapping <= 3) ADD_FAILURE() << "\"" << x.text << "\" runs into \"" << y.text << "\"";
        }
      EXPECT_EQ(overlapping, 0);
    }
  }
}

TEST_F(WhatIfScreenTest, KeepHandsTheGearBackAndNothingElseIsTouched) {
  engine.gear.spare = 42;  // carried along, never a dimension
  use(engine.gear);
  const PassSolution before = pass.solution;
  const Dimensions dimensions_before = pass.dimensions;

  // Nothing changed yet: nothing to keep, and the screen stays.
  EXPECT_FALSE(run("K" + std::string(1, esc)));
  EXPECT_TRUE(drew("nothing changed: nothing to keep"));

  const std::optional<GearModel> kept = run(pick(9) + right + pick(11) + typed("0.02") + "K");
  ASSERT_TRUE(kept);
  GearModel expected = screen->original();
  expected.hanger_length = 3.755;
  expected.lifting_pin_circ = 0.02;
  EXPECT_EQ(*kept, expected);
  EXPECT_EQ(kept->spare, 42);

  // Leaving, kept or not, the pass is as it was.
  EXPECT_FALSE(run(pick(10) + right + esc));
  const PassSolution& after = pass.solution;
  EXPECT_EQ(after.motion.valve_motion, before.motion.valve_motion);
  EXPECT_EQ(after.motion.joint_x, before.motion.joint_x);
  EXPECT_EQ(after.mid_gear_angle, before.mid_gear_angle);
  EXPECT_EQ(after.lifting_arm_angle, before.lifting_arm_angle);
  EXPECT_EQ(after.equal_lead_offset, before.equal_lead_offset);
  EXPECT_EQ(after.die_deflection, before.die_deflection);
  EXPECT_EQ(after.crank_index, before.crank_index);
  EXPECT_EQ(pass.dimensions, dimensions_before);
}

TEST_F(WhatIfScreenTest, EveryTextStaysInItsPanel) {
  struct Case {
    const char* what;
    GearModel gear;
    std::string keys;
  };
  const Case cases[] = {
      {"full size, changed", sample_engines::express_18x26(), pick(2) + right + pick(9) + typed("-1234.567")},
      {"locked at mid-gear", sample_engines::five_inch_gauge(), pick(9) + typed("0.5") + "K"},
      {"locked part way, a number half typed", sample_engines::five_inch_gauge(),
       pick(6) + typed("8") + pick(9) + typed("1") + "1" + std::string(1, esc)},
  };
  for (const ScreenSize size : screen_sizes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(size.width) + " x " +
                   std::to_string(size.height));
      use(c.gear);
      set_record_name(engine, longest_name());
      screen->table.engine_name = longest_name();
      open_sized_screen(size.width, size.height, c.keys + esc);
      const int end = test_support::run_to_end([&] { run_what_if_screen(*screen); });
      EXPECT_EQ(end, -1);
      std::vector<ScreenPanel> panels{
          screen_panel("title", screen->title_panel),     screen_panel("dimensions", screen->dims_panel),
          screen_panel("picture", screen->picture_panel), screen_panel("entry", screen->entry_panel),
          screen_panel("table", screen->table_panel),     screen_panel("merit", screen->merit_panel),
          screen_panel("keys", screen->keys_panel)};
      for (size_t k = 0; k < screen->table.plot_panels.size(); ++k)
        panels.push_back(screen_panel(("plot " + std::to_string(k)).c_str(), screen->table.plot_panels[k]));
      EXPECT_TRUE(texts_stay_in_their_panels(panels));
      record_text_ink(false);
    }
  }
}

}  // namespace
