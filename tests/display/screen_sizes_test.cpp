// Every text of the result screens, the notching table, the dimension
// screen and the lifting-arm adjustment stays inside its panel at screen sizes from the smallest to
// the largest the program accepts, 4:3 or not, with the widest figures,
// the longest name and fields typed to their limits.
#include <string>

#include <memory>
#include <vector>

#include "display/compare_drawing.h"
#include "display/compare_screen.h"
#include "display/notching_drawing.h"
#include "display/notching_screen.h"
#include "platform/keyboard.h"
#include "support/record_support.h"
#include "examples/sample_engines.h"
#include "screens_fixture.h"

namespace {

using namespace display_test;

class ScreenSizes : public ScreenTest {
 protected:
  void TearDown() override {
    record_text_ink(false);
    set_screen_size(640, 480);
    ScreenTest::TearDown();
  }
};

TEST_F(ScreenSizes, SummaryTextsStayInTheirPanels) {
  const EngineRecord engine = widest_engine(pass);
  const SummaryPanels panels = drawn_summary_panels(engine);
  for (const ScreenSize s : screen_sizes) {
    SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
    open_sized_screen(s.width, s.height, "x");
    show_summary(view(engine), 1);
    EXPECT_TRUE(texts_stay_in_their_panels(summary_panels(panels), graph_labels()));
  }
}

TEST_F(ScreenSizes, AnimationTextsStayInTheirPanels) {
  const EngineRecord engine = widest_engine(pass);
  for (const ScreenSize s : screen_sizes) {
    SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
    open_sized_screen(s.width, s.height, "");
    AnimationState state = start_animation(engine, pass.solution);
    pass.solution.crank_index = 40;
    draw_animation_frame(engine, pass.solution, state);
    EXPECT_TRUE(texts_stay_in_their_panels(animation_panels(state), graph_labels()));
  }
}

TEST_F(ScreenSizes, NotchingTableTextsStayInTheirPanels) {
  // The widest figures under the longest name; and a gear that locks at the
  // ends of the range, whose rows say so in words.
  EngineRecord locking = widest_engine(pass);
  locking.gear = sample_engines::five_inch_gauge();
  locking.gear.hanger_length = 1.0;
  locking.gear.weighshaft_dx = 8.0;
  for (const ScreenSize s : screen_sizes) {
    for (EngineRecord engine : {widest_engine(pass), locking}) {
      SCOPED_TRACE(testing::Message() << s.width << " x " << s.height << ", " << record_name(engine)
                                      << (engine.gear == locking.gear ? " locking" : ""));
      pass = ScreenPass{};
      sweep_gear(engine, pass, engine.gear == locking.gear ? 10 : 20);
      NotchingScreen screen(2);
      start_notching_screen(screen, view(engine));
      for (ComparisonBasis basis : {ComparisonBasis::setting, ComparisonBasis::cut_off}) {
        SCOPED_TRACE(basis == ComparisonBasis::cut_off ? "by cut-off" : "by setting");
        screen.basis = basis;
        recompute_notching_screen(screen);
        open_sized_screen(s.width, s.height, "");
        draw_notching_screen(screen);
        std::vector<ScreenPanel> panels{
            screen_panel("title", screen.title_panel), screen_panel("table", screen.table_panel),
            screen_panel("merit", screen.merit_panel), screen_panel("keys", screen.keys_panel)};
        for (size_t k = 0; k < screen.plot_panels.size(); ++k)
          panels.push_back(screen_panel(("plot " + std::to_string(k)).c_str(), screen.plot_panels[k]));
        EXPECT_TRUE(texts_stay_in_their_panels(panels));
      }
    }
  }
}

// The compare screen's pick and its comparison, by setting and by cut-off,
// the rows and the plots, under the longest names with the widest figures;
// and against a stored gear that cannot be set at mid-gear, whose lines
// and failure say so.
TEST_F(ScreenSizes, CompareScreenTextsStayInTheirPanels) {
  EngineRecord first = widest_engine(pass);
  EngineRecord longer = first;
  longer.gear.hanger_length += 40;
  set_record_name(longer, "WmWmWmWmWmWmWmWmWmWmWmWmWmWmW");
  EngineRecord broken = longer;
  broken.gear.hanger_length = 1;
  set_record_name(broken, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  test_support::write_file(data_file_name, test_support::record_file_bytes({first, longer, broken}));

  NotchingScreen from(2);
  start_notching_screen(from, view(first));
  struct Case {
    const char* what;
    std::string name;
    ComparisonBasis basis;
    bool plots;
  };
  const Case cases[] = {
      {"by setting", record_name(longer), ComparisonBasis::setting, false},
      {"by cut-off", record_name(longer), ComparisonBasis::cut_off, false},
      {"by cut-off, the plots", record_name(longer), ComparisonBasis::cut_off, true},
      {"a gear that cannot be set", record_name(broken), ComparisonBasis::setting, false},
  };
  std::vector<std::unique_ptr<CompareScreen>> screens;
  for (const Case& c : cases) {
    auto screen = std::make_unique<CompareScreen>(2);
    start_compare_screen(*screen, from);
    ASSERT_EQ(screen->stored.size(), 3u);
    screen->basis = c.basis;
    while (record_name(screen->stored[static_cast<size_t>(screen->picked)]) != c.name) ++screen->picked;
    ASSERT_EQ(compare_screen_key(*screen, key_enter, 0), CompareKeyAction::recompute);
    recompute_compare_screen(*screen);
    screen->show_plots = c.plots;
    screens.push_back(std::move(screen));
  }
  CompareScreen pick(2);
  start_compare_screen(pick, from);

  for (const ScreenSize s : screen_sizes) {
    SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
    open_sized_screen(s.width, s.height, "");
    draw_compare_screen(pick);
    EXPECT_TRUE(texts_stay_in_their_panels({screen_panel("title", pick.title_panel),
                                            screen_panel("list", pick.list_panel),
                                            screen_panel("keys", pick.keys_panel)}))
        << "the pick";
    for (size_t k = 0; k < screens.size(); ++k) {
      SCOPED_TRACE(cases[k].what);
      CompareScreen& c = *screens[k];
      record_text_ink(true);
      draw_compare_screen(c);
      std::vector<ScreenPanel> panels{screen_panel("title", c.title_panel), screen_panel("dimensions", c.dims_panel),
                                      screen_panel("engines", c.engines_panel), screen_panel("merit", c.merit_panel),
                                      screen_panel("keys", c.keys_panel)};
      if (c.show_plots)
        for (size_t j = 0; j < c.plot_panels.size(); ++j)
          panels.push_back(screen_panel(("plot " + std::to_string(j)).c_str(), c.plot_panels[j]));
      else
        panels.push_back(screen_panel("table", c.table_panel));
      EXPECT_TRUE(texts_stay_in_their_panels(panels));
    }
  }
}

TEST_F(ScreenSizes, DimensionScreenTextsStayInTheirPanels) {
  // The list of the dimensions under the longest stored name; the edit
  // pass with every dimension typed to the field's limit of ten characters
  // and a new name of fourteen wide letters ended by Enter; the list again.
  std::string edit_keys;
  for (int i = 0; i < dimension_count; ++i) edit_keys += i % 2 == 0 ? "-123.45678" : "2000.00000";
  edit_keys += "MWMWMWMWMWMWMW\r";
  const int rename_enter = 1 + 10 * dimension_count + 14;  // keys read before it
  EngineRecord engine = widest_engine(pass);
  for (const ScreenSize s : screen_sizes) {
    SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
    int checked = 0;
    const int status = run_review(engine, edit_keys, s.width, s.height, [&](int read) {
      if (read == 0) {
        EXPECT_TRUE(texts_stay_in_their_panels(review_list_panels())) << "the list under the stored name";
        ++checked;
        record_text_ink(true);  // the edit pass from here on
      } else if (read == rename_enter) {
        EXPECT_TRUE(texts_stay_in_their_panels(dimension_screen_panels())) << "the edit pass";
        ++checked;
        record_text_ink(true);  // the list again from here on
      }
    });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(checked, 2);
    EXPECT_TRUE(texts_stay_in_their_panels(review_list_panels())) << "the list under the new name";
  }
}

TEST_F(ScreenSizes, LiftingArmAdjustmentTextsStayInTheirPanel) {
  // The pass the main loop would hold for the engine computed at 20
  // degrees, re-set at every size as the menu would.
  Pass adjusted;
  adjusted.record = widest_engine(pass);
  adjusted.dimensions = pass.dimensions;
  adjusted.solution = pass.solution;
  adjusted.equal_lead_arm_angle = pass.equal_lead_arm_angle;
  for (const ScreenSize s : screen_sizes) {
    SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
    open_sized_screen(s.width, s.height, "-12.345678 ");
    ASSERT_EQ(test_support::run_to_end([&] { engine_dialog(adjust_lifting_arm, adjusted); }), -1);
    EXPECT_TRUE(texts_stay_in_their_panels(adjustment_panels()));
  }
}

}  // namespace
