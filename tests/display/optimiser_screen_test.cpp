// The optimiser's screen driven by its keys: the set-up's defaults and
// every key that changes it (refusals included) turned into exactly the
// problem the search is given; the search run through the screen giving
// the engine's own result bit for bit, accepted as it came out; a key
// pressed while it runs stopping it at the same gear every time; a search
// that finds nothing refusing Accept; the what-if screen taking the
// accepted gear as one change that U undoes whole; every text inside its
// panel at every screen size.
#include "display/optimiser_screen.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "display/notching_session.h"
#include "display/optimiser_drawing.h"
#include "display/what_if_screen.h"
#include "display_fixture.h"
#include "examples/sample_engines.h"
#include "model/lifting_arm_step.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "screen_keys.h"
#include "screens_fixture.h"

namespace {

using namespace display_test;

const std::string busy(1, static_cast<char>(headless_busy_key));

// The suspension less all but the hanger: a search of one dimension, quick
// enough to run often.
const std::string hanger_only = "6\r7\r8\r11\r12\r";

class OptimiserScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    use(sample_engines::five_inch_gauge());
  }
  void TearDown() override {
    record_text_ink(false);
    set_screen_size(640, 480);
    ScreenTest::TearDown();
  }

  // The engine's pass with equal leads at 15 degrees, its what-if screen,
  // and the optimiser's screen opened from it.
  void use(const GearModel& gear) {
    pass = ScreenPass{};
    engine = EngineRecord{};
    engine.gear = gear;
    set_record_name(engine, "Gauge5inch");
    PassSolution& s = pass.solution;
    s.mid_gear_angle = find_mid_gear(engine.gear);
    pass.equal_lead_arm_angle = 15;
    take_lifting_arm_setting(s, engine.gear, setting_from_prompt(15, s.lifting_arm_angle));
    sweep_lifting_arm_setting(s, engine.gear, "Gauge5inch", ValveReference::equal_leads);
    NotchingScreen from;
    start_notching_screen(from, view(engine));
    what_if = std::make_unique<WhatIfScreen>(2);
    start_what_if_screen(*what_if, from);
    open_optimiser();
  }

  void open_optimiser() {
    screen = std::make_unique<OptimiserScreen>();
    start_optimiser_screen(*screen, what_if->table.engine_name, what_if->gear, what_if->table.equal_lead_deg,
                           what_if->table.range);
  }

  // The optimiser's screen on these keys (which end it); what it handed
  // back. The screen's state stays for a look afterwards.
  std::optional<GearModel> run(const std::string& keys) {
    start_screen(keys);
    record_text_ink(true);
    std::optional<GearModel> accepted;
    const int end = test_support::run_to_end([&] { accepted = run_optimiser_screen(*screen); });
    EXPECT_EQ(end, -1) << "the keys ran out";
    return accepted;
  }

  EngineRecord engine;
  std::unique_ptr<WhatIfScreen> what_if;
  std::unique_ptr<OptimiserScreen> screen;
};

TEST_F(OptimiserScreenTest, TheSetUpBeginsAtTheOptimisersDefaults) {
  const OptimiseProblem p = optimiser_problem(*screen);
  EXPECT_EQ(p.start, what_if->gear);
  EXPECT_EQ(p.equal_lead_deg, 15);
  EXPECT_EQ(p.angles, what_if->table.range);
  ASSERT_EQ(p.vary.size(), default_varied_dimensions().size());
  for (size_t k = 0; k < p.vary.size(); ++k) {
    EXPECT_EQ(p.vary[k], default_bounds(p.start, default_varied_dimensions()[k]));
  }
  EXPECT_EQ(p.slip_rule, SlipRule::start);
  EXPECT_FALSE(p.lead_band);
  EXPECT_FALSE(p.full_cut_off_pct);
  EXPECT_EQ(p.seed, 1u);
  EXPECT_FALSE(start_refusal(*screen));
  // The start's own slip limit is shown with its figure.
  run(std::string(1, esc));
  char slip[64];
  std::snprintf(slip, sizeof slip, "Die slip at most %.3f (the gear's own)",
                screen->start_figures.merit.largest_die_slip->value);
  EXPECT_TRUE(drew(slip));
}

TEST_F(OptimiserScreenTest, EachSetUpKeyChangesTheProblemOrSaysWhyNot) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::string keys;
    std::vector<int> varied;
    const char* message;  // drawn on the way, or nullptr
  };
  const Case cases[] = {
      {"a number and Enter turns a dimension off", "9\r", {6, 7, 8, 11, 12}, nullptr},
      {"and on again", "9\r9\r", {6, 7, 8, 9, 11, 12}, nullptr},
      {"one not varied turned on", "13\r", {6, 7, 8, 9, 11, 12, 13}, nullptr},
      {"Space turns the picked one", "0\r" + down + " ", {0, 1, 6, 7, 8, 9, 11, 12}, nullptr},
      {"no dimension 19", "19\r", {6, 7, 8, 9, 11, 12}, "there is no dimension 19"},
      {"admission cannot be varied", "16\r", {6, 7, 8, 9, 11, 12},
       "dimension 16 (admission) takes whole values only and cannot be varied"},
      {"bounds of one not varied", "13\r13\rB", {6, 7, 8, 9, 11, 12}, "dimension 13 is not varied: Space varies it"},
      {"the rule's bounds already", "R", {6, 7, 8, 9, 11, 12}, "its bounds are the rule's already"},
      {"none varied: no start", hanger_only + "9\rG", {}, "no dimension is varied: pick one with Space or its number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open_optimiser();
    run(c.keys + esc);
    std::vector<int> varied;
    for (const DimensionBounds& b : optimiser_problem(*screen).vary) varied.push_back(b.dimension);
    EXPECT_EQ(varied, c.varied);
    if (c.message != nullptr) {
      EXPECT_TRUE(drew(c.message));
    }
  }

  // Typed bounds, taken exactly as typed, refused with the engine's reason.
  struct Bounds {
    const char* what;
    std::string keys;  // from the hanger picked
    double low, high;
    const char* message;
  };
  const Bounds bounds[] = {
      {"both typed", "B3.7\r3.9\r", 3.7, 3.9, nullptr},
      {"Enter alone keeps a bound", "B\r4.1\r", 3.1, 4.1, nullptr},
      {"the rule's back", "B3.7\r3.9\rR", 3.1, 4.4, nullptr},
      {"leaving out the gear's own value", "B3.8\r\r", 3.1, 4.4,
       "dimension 9: the bounds 3.8 to 4.4 leave out the gear's own value 3.75: refused"},
      {"low above high", "B\r3\r", 3.1, 4.4, "dimension 9: the low bound must be below the high bound: refused"},
      {"a size at 0", "B0\r\r", 3.1, 4.4, "dimension 9: a size must stay above 0: refused"},
  };
  for (const Bounds& b : bounds) {
    SCOPED_TRACE(b.what);
    open_optimiser();
    run("9\r9\r" + b.keys + esc);  // off and on again: picked
    const DimensionBounds got = screen_bounds(*screen, 9);
    EXPECT_EQ(got.low, b.low);
    EXPECT_EQ(got.high, b.high);
    if (b.message != nullptr) {
      EXPECT_TRUE(drew(b.message));
    }
  }

  // The constraints, each key going through its choices.
  struct Constraint {
    const char* what;
    std::string keys;
    SlipRule slip;
    double slip_limit;
    double lead_low, lead_high;  // NaN: no band
    double full;                 // NaN: no limit
  };
  const Constraint constraints[] = {
      {"no slip limit", "S", SlipRule::none, 0, nan, nan, nan},
      {"a slip limit typed", "SS0.2\r", SlipRule::given, 0.2, nan, nan, nan},
      {"Enter alone: the gear's own", "SS\r", SlipRule::start, 0, nan, nan, nan},
      {"and from a typed one back to it", "SS0.2\rS", SlipRule::start, 0.2, nan, nan, nan},
      {"a slip limit of 0 refused", "SS0\r", SlipRule::none, 0, nan, nan, nan},
      {"a lead band", "L0.03\r.08\r", SlipRule::start, 0, 0.03, 0.08, nan},
      {"and off again", "L0.03\r.08\rL", SlipRule::start, 0, nan, nan, nan},
      {"a band the wrong way round refused", "L0.08\r.03\r", SlipRule::start, 0, nan, nan, nan},
      {"Enter alone: no band", "L\r", SlipRule::start, 0, nan, nan, nan},
      {"a full-gear cut-off", "F80\r", SlipRule::start, 0, nan, nan, 80},
      {"over 100 refused", "F101\r", SlipRule::start, 0, nan, nan, nan},
      {"and off again", "F80\rF", SlipRule::start, 0, nan, nan, nan},
  };
  for (const Constraint& c : constraints) {
    SCOPED_TRACE(c.what);
    open_optimiser();
    run(c.keys + esc);
    const OptimiseProblem p = optimiser_problem(*screen);
    EXPECT_EQ(p.slip_rule, c.slip);
    EXPECT_EQ(p.slip_limit, c.slip_limit);
    EXPECT_EQ(p.lead_band.has_value(), !std::isnan(c.lead_low));
    if (p.lead_band) {
      EXPECT_EQ(p.lead_band->low, c.lead_low);
      EXPECT_EQ(p.lead_band->high, c.lead_high);
    }
    EXPECT_EQ(p.full_cut_off_pct.has_value(), !std::isnan(c.full));
    if (p.full_cut_off_pct) {
      EXPECT_EQ(*p.full_cut_off_pct, c.full);
    }
    EXPECT_FALSE(problem_fault(p));
  }
}

TEST_F(OptimiserScreenTest, AGearThatLocksInTheRangeCannotBeSearched) {
  // A short hanger on a weighshaft beyond the link: it locks at the ends.
  GearModel gear = sample_engines::five_inch_gauge();
  gear.weighshaft_dx = 8;
  gear.hanger_length = 1;
  use(gear);
  run("G" + std::string(1, esc));
  EXPECT_EQ(screen->stage, OptimiserStage::set_up);
  const std::optional<std::string> refusal = start_refusal(*screen);
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("cannot search: the gear locks at -25.0 deg of the range"), std::string::npos) << *refusal;
  EXPECT_TRUE(drew(*refusal));
}

TEST_F(OptimiserScreenTest, TheSearchIsTheEnginesAndItsGearIsAcceptedAsItCameOut) {
  // Two dimensions, one of them with bounds typed in.
  const std::optional<GearModel> accepted = run(hanger_only + "12\rB-0.5\r-0.25\rGA");
  ASSERT_TRUE(screen->result);
  const OptimiseResult& r = *screen->result;

  OptimiseProblem problem;
  problem.start = what_if->gear;
  problem.equal_lead_deg = 15;
  problem.angles = NotchingRange{};
  problem.vary = {default_bounds(problem.start, 9), DimensionBounds{12, -0.5, -0.25}};
  const OptimiseResult direct = optimise(problem, OptimiseControl{});  // every processor
  ASSERT_EQ(direct.outcome, OptimiseOutcome::improved);
  EXPECT_EQ(r.outcome, direct.outcome);
  EXPECT_EQ(r.after.gear, direct.after.gear);
  EXPECT_EQ(r.evaluations, direct.evaluations);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.threads, 1u);  // headless: one thread, for the same screens every time
  ASSERT_TRUE(accepted);
  EXPECT_EQ(*accepted, direct.after.gear);  // bit for bit, not as shown
  EXPECT_LT(*r.after.goal(), *r.before.goal());
  EXPECT_GE(accepted->lifting_pin_radial, -0.5);
  EXPECT_LE(accepted->lifting_pin_radial, -0.25);

  // The result stage names what it found and shows both tables whole.
  char found[96];
  std::snprintf(found, sizeof found, "BETTER FOUND: %.2f %% to %.2f %%", *r.before.goal(), *r.after.goal());
  EXPECT_TRUE(drew(found));
  EXPECT_TRUE(drew("Rows 1-11 of 11"));
}

TEST_F(OptimiserScreenTest, AKeyWhileItRunsStopsItAtTheSameGearEveryTime) {
  // Headless, the search shows its progress at every 40th of its most
  // evaluations, and three bytes of 255 press a key at the third showing.
  const std::string keys = hanger_only + "G" + times(busy, 3) + "A";
  const std::optional<GearModel> first = run(keys);
  ASSERT_TRUE(screen->result);
  const OptimiseResult stopped = *screen->result;
  EXPECT_TRUE(stopped.stopped);
  // The key that stopped it was taken by the stop: A then accepted.
  ASSERT_TRUE(first);
  EXPECT_EQ(stopped.outcome, OptimiseOutcome::improved);
  EXPECT_EQ(*first, stopped.after.gear);
  // Shown at the first gear, then at every 40th of the most (one
  // dimension: the engine's budget); the third showing is the last gear
  // evaluated, on one thread.
  const int64_t most = 1 + 80 + 13 * 80;
  EXPECT_EQ(stopped.evaluations, 2 * (most / 40));
  EXPECT_TRUE(drew("Stopped by a key after " + std::to_string(stopped.evaluations) + " gears: the best so far"));
  const DimensionBounds b = default_bounds(what_if->gear, 9);
  EXPECT_GE(first->hanger_length, b.low);
  EXPECT_LE(first->hanger_length, b.high);

  // The snapshot at the key shows the search as it stood; it and the result
  // are the same on the same keys.
  const Framebuffer at_stop = shot(static_cast<int>(hanger_only.size()) + 1 + 3);
  open_optimiser();
  const std::optional<GearModel> second = run(keys);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(screen->result->evaluations, stopped.evaluations);
  EXPECT_EQ(shot(static_cast<int>(hanger_only.size()) + 1 + 3).pixels, at_stop.pixels);

  // A full search gets further than the stopped one.
  open_optimiser();
  run(hanger_only + "G" + std::string(1, esc));
  EXPECT_GT(screen->result->evaluations, stopped.evaluations);
  EXPECT_FALSE(screen->result->stopped);
}

TEST(OptimiserPacing, HeadlessShowsProgressAtStepsOfWorkAndTheWindowByTime) {
  SearchPacing headless = search_pacing(true, true);
  EXPECT_EQ(headless.threads, 1u);
  EXPECT_EQ(headless.interval.count(), 0);
  std::vector<int64_t> shown;
  for (int64_t e = 1; e <= 1121; ++e)
    if (headless.due(OptimiseProgress{e, 1121, std::nullopt, {}})) shown.push_back(e);
  // The first gear, then every 28th (1121 / 40).
  ASSERT_EQ(shown.size(), 41u);
  EXPECT_EQ(shown.front(), 1);
  EXPECT_EQ(shown[1], 28);
  EXPECT_EQ(shown.back(), 40 * 28);

  SearchPacing window = search_pacing(false, true);
  EXPECT_EQ(window.threads, 0u);  // every processor
  EXPECT_GT(window.interval.count(), 0);
  EXPECT_TRUE(window.due(OptimiseProgress{5, 1121, std::nullopt, {}}));
  EXPECT_TRUE(window.due(OptimiseProgress{5, 1121, std::nullopt, {}}));
  EXPECT_EQ(search_pacing(false, false).threads, 1u);  // the page
}

TEST_F(OptimiserScreenTest, ASearchThatFindsNothingCannotBeAccepted) {
  // Full gear at 100 % cut-off: no gear in the bounds meets it.
  const std::optional<GearModel> accepted = run(hanger_only + "F100\rGA" + std::string(1, esc));
  EXPECT_FALSE(accepted);
  ASSERT_TRUE(screen->result);
  EXPECT_EQ(screen->result->outcome, OptimiseOutcome::no_feasible);
  EXPECT_EQ(screen->result->after.gear, what_if->gear);
  EXPECT_TRUE(drew("NO GEAR MEETS THE CONSTRAINTS"));
  EXPECT_TRUE(drew("nothing to accept: no gear within the bounds meets the constraints"));
}

TEST_F(OptimiserScreenTest, TheWhatIfTakesTheGearAsOneChangeAndUndoesItWhole) {
  // A change of its own first, then the optimiser's gear from there.
  start_screen(std::string("9\r\0M", 4) + std::string(1, esc));
  ASSERT_EQ(test_support::run_to_end([&] { run_what_if_screen(*what_if); }), -1);
  const GearModel before_gear = what_if->gear;
  const std::vector<NotchingRow> before_rows = what_if->table.rows;
  const Framebuffer before_screen = framebuffer();
  ASSERT_EQ(what_if->changes.size(), 1u);

  // O, the search of three dimensions, A; then the what-if's own U.
  start_screen("O6\r7\r8\rGA" + std::string(1, esc));
  ASSERT_EQ(test_support::run_to_end([&] { run_what_if_screen(*what_if); }), -1);
  ASSERT_EQ(what_if->changes.size(), 2u);
  EXPECT_NE(what_if->gear, before_gear);
  EXPECT_FALSE(same_rows(what_if->table.rows, before_rows));
  for (int d : {6, 7, 8, 16}) EXPECT_EQ(dimension_value(what_if->gear, d), dimension_value(before_gear, d)) << d;
  EXPECT_NE(what_if->gear.hanger_length, before_gear.hanger_length);

  start_screen(std::string("U\x1b", 2));
  ASSERT_EQ(test_support::run_to_end([&] { run_what_if_screen(*what_if); }), -1);
  EXPECT_EQ(what_if->gear, before_gear);
  ASSERT_EQ(what_if->changes.size(), 1u);
  EXPECT_TRUE(same_rows(what_if->table.rows, before_rows));
  // U picks the first dimension the undone change moved; the hanger was
  // picked before it.
  what_if->selected = 9;
  start_screen(std::string(1, esc));
  ASSERT_EQ(test_support::run_to_end([&] { run_what_if_screen(*what_if); }), -1);
  EXPECT_EQ(framebuffer().pixels, before_screen.pixels);
}

TEST_F(OptimiserScreenTest, EveryTextStaysInItsPanel) {
  // The full-size engine in millimetres under the longest name: its
  // set-up with a message and every constraint set, a prompt, the search
  // under way, and its result; each at every size.
  use(sample_engines::express_18x26());
  what_if->table.engine_name = longest_name();
  open_optimiser();
  run(hanger_only + "9\r9\rB600\r620\rSS123.456\rL-12.345\r12.345\rF99.9\r19\r" + std::string(1, esc));
  const OptimiserScreen set_up = *screen;
  run("G" + times(busy, 5) + std::string(1, esc));
  ASSERT_TRUE(screen->result && screen->result->stopped);
  OptimiserScreen running = *screen;
  running.stage = OptimiserStage::running;
  running.progress = OptimiseProgress{123456, 1234567, 12.3456, {-1234.5678}};
  OptimiserScreen result = *screen;
  result.message = "nothing to accept: no gear within the bounds did better than the start";

  for (const ScreenSize size : screen_sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    struct Look {
      const char* what;
      OptimiserScreen state;
      std::optional<OptimiserPrompt> prompt;
    };
    for (const Look& look : {Look{"set-up", set_up, std::nullopt},
                             Look{"a prompt", set_up, OptimiserPrompt::full_cut_off},
                             Look{"running", running, std::nullopt}, Look{"result", result, std::nullopt}}) {
      SCOPED_TRACE(look.what);
      OptimiserScreen s = look.state;
      open_sized_screen(size.width, size.height, "");
      draw_optimiser_screen(s);
      if (look.prompt) draw_optimiser_prompt(s, *look.prompt);
      std::vector<ScreenPanel> panels{screen_panel("title", s.title_panel), screen_panel("dimensions", s.dims_panel),
                                      screen_panel("keys", s.keys_panel)};
      if (s.stage == OptimiserStage::result) {
        for (const auto& [name, p] : {std::pair{"figures", &s.figures_panel}, std::pair{"before", &s.before_panel},
                                      std::pair{"after", &s.after_panel}})
          panels.push_back(screen_panel(name, *p));
      } else {
        for (const auto& [name, p] : {std::pair{"search", &s.search_panel}, std::pair{"entry", &s.entry_panel},
                                      std::pair{"progress", &s.progress_panel}})
          panels.push_back(screen_panel(name, *p));
      }
      EXPECT_TRUE(texts_stay_in_their_panels(panels));
      record_text_ink(false);
    }
  }
}

}  // namespace
