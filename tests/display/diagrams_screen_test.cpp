// The valve diagrams screen: the settings it starts with and what each key
// does to them, the picked setting's events labelled with the notching
// table's own figures, a setting that locks said in red, every text inside
// its panel at every size, and the way there and back from the notching
// table.
#include "display/diagrams_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "display/diagrams_drawing.h"
#include "display/notching_session.h"
#include "display_fixture.h"
#include "examples/sample_engines.h"
#include "platform/keyboard.h"
#include "screens_fixture.h"

namespace {

using namespace display_test;

// Second codes of extended keys: diagrams_screen_key takes them as its scan argument when the key
// code is key_extended.
constexpr int scan_up = 72;
constexpr int scan_left = 75;
constexpr int scan_right = 77;
constexpr int scan_down = 80;

// Gives each test a computed notching table for a model gear with the pass at 20 degrees. The
// diagrams screen starts from that table, so a test that needs another gear or pass setting calls
// use again before start_diagrams_screen.
class DiagramsScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    use(sample_engines::five_inch_gauge(), 20);
  }
  // The engine swept at the pass's setting, and the notching screen of it.
  void use(const GearModel& gear, double pass_deg) {
    // The order matters: the gear must be in the record before the sweep fills the pass, and the
    // table starts from a view of the swept engine. Its rows are then recomputed, because the
    // tests look up figures in them.
    engine.gear = gear;
    set_record_name(engine, "Model 4-4-0");
    sweep_gear(engine, pass, pass_deg);
    // A new screen on each call, so nothing set on an earlier table, such as a changed engine
    // name, carries over.
    table = std::make_unique<NotchingScreen>(2);
    start_notching_screen(*table, view(engine));
    recompute_notching_screen(*table);
  }
  EngineRecord engine;
  std::unique_ptr<NotchingScreen> table;
};

// Entries of shown hold an index into settings, not an angle, so each is looked up there. The
// order of shown is kept.
std::vector<double> shown_angles(const DiagramsScreen& s) {
  std::vector<double> a;
  for (const ShownSetting& x : s.shown) a.push_back(s.settings[x.setting].angle_deg);
  return a;
}

// In the order of shown, so element k belongs to the same setting as element k of shown_angles.
std::vector<int16_t> shown_colours(const DiagramsScreen& s) {
  std::vector<int16_t> c;
  for (const ShownSetting& x : s.shown) c.push_back(x.colour);
  return c;
}

TEST_F(DiagramsScreenTest, StartsWithThePassFullGearBothWaysAndMidGear) {
  DiagramsScreen s;
  start_diagrams_screen(s, *table);
  ASSERT_EQ(s.settings.size(), 11u);  // -25 to 25 in fives, the pass's 20 among them
  EXPECT_EQ(shown_angles(s), (std::vector<double>{-25, 0, 20, 25}));
  // The pass black and picked, the others in the order they were added.
  EXPECT_EQ(s.settings[s.shown[s.picked].setting].angle_deg, 20);
  // Listed by angle: -25 magenta, 0 blue, 20 black, 25 red.
  EXPECT_EQ(shown_colours(s), (std::vector<int16_t>{magenta, blue, black, red}));
  // Diagrams come from the recompute, one for each shown setting and in the same order, which lets
  // one index serve both lists.
  recompute_diagrams_screen(s);
  ASSERT_EQ(s.diagrams.size(), 4u);
  for (size_t k = 0; k < s.diagrams.size(); ++k) {
    EXPECT_EQ(s.diagrams[k].setting.angle_deg, shown_angles(s)[k]);
    // The notching table's own figures for the same setting.
    const auto row = std::find_if(table->rows.begin(), table->rows.end(), [&](const NotchingRow& r) {
      return r.setting.angle_deg == s.diagrams[k].setting.angle_deg;
    });
    // Stops the test here if no row has exactly this angle, since the iterator is dereferenced
    // next.
    ASSERT_NE(row, table->rows.end());
    EXPECT_EQ(s.diagrams[k].events, row->events);
  }
}

TEST_F(DiagramsScreenTest, KeysPickMoveAddAndDropSettings) {
  // The scan code defaults to 0, so a plain key needs just its code.
  struct Key {
    int code;
    int scan = 0;
  };
  const Key up{key_extended, scan_up}, down{key_extended, scan_down}, left{key_extended, scan_left},
      right{key_extended, scan_right};
  // Each case starts on a fresh screen showing -25, 0, 20 and 25 with 20 picked. The action
  // checked is that of the last key, so a case ending in none shows that its final key met a limit
  // or had no meaning.
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::vector<double> shown;
    double picked;
    DiagramsKeyAction last;
  };
  // Four Lefts from 20 go to 15, 10 and 5, then past the 0 already shown to -5. Dropping 20 leaves
  // the pick at the same place in the list, now 25; dropping 25 as well leaves no setting there,
  // so the pick falls back towards the front.
  const Case cases[] = {
      {"Up picks the setting above in the list", {up}, {-25, 0, 20, 25}, 0, DiagramsKeyAction::redraw},
      {"not past the first", {up, up, up}, {-25, 0, 20, 25}, -25, DiagramsKeyAction::none},
      {"Down the one below, not past the last", {down, down}, {-25, 0, 20, 25}, 25, DiagramsKeyAction::none},
      {"Left moves the picked one down the table", {left}, {-25, 0, 15, 25}, 15, DiagramsKeyAction::recompute},
      {"over a setting shown already", {left, left, left, left}, {-25, -5, 0, 25}, -5,
       DiagramsKeyAction::recompute},
      {"Right not past the table's last", {right}, {-25, 0, 20, 25}, 20, DiagramsKeyAction::none},
      {"+ adds the table's next free setting, picked", {{'+'}}, {-25, 0, 15, 20, 25}, 15,
       DiagramsKeyAction::recompute},
      {"five at the most", {{'+'}, {'+'}}, {-25, 0, 15, 20, 25}, 15, DiagramsKeyAction::none},
      {"- drops the picked one", {{'-'}}, {-25, 0, 25}, 25, DiagramsKeyAction::recompute},
      {"but never the last one", {{'-'}, {'-'}, {'-'}, {'-'}}, {-25}, -25, DiagramsKeyAction::none},
      {"H the harmonic circles", {{'H'}}, {-25, 0, 20, 25}, 20, DiagramsKeyAction::redraw},
      {"other keys do nothing", {{'x'}, {'1'}, {key_enter}, {key_extended, 59}}, {-25, 0, 20, 25}, 20,
       DiagramsKeyAction::none},
      {"Esc leaves", {{key_escape}}, {-25, 0, 20, 25}, 20, DiagramsKeyAction::leave},
      {"M leaves", {{'M'}}, {-25, 0, 20, 25}, 20, DiagramsKeyAction::leave},
      {"m leaves", {{'m'}}, {-25, 0, 20, 25}, 20, DiagramsKeyAction::leave},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiagramsScreen s;
    start_diagrams_screen(s, *table);
    const std::vector<int16_t> colours_before = shown_colours(s);
    DiagramsKeyAction action = DiagramsKeyAction::none;
    for (const Key& k : c.keys) action = diagrams_screen_key(s, k.code, k.scan);
    EXPECT_EQ(shown_angles(s), c.shown);
    EXPECT_EQ(s.settings[s.shown[s.picked].setting].angle_deg, c.picked);
    EXPECT_EQ(action, c.last);
    // Every shown setting has a colour of its own; a setting moved keeps
    // its colour.
    std::vector<int16_t> colours = shown_colours(s);
    // Sorting brings equal colours together, which is what adjacent_find needs to detect a
    // duplicate.
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(std::adjacent_find(colours.begin(), colours.end()), colours.end());
    // Limited to a single Left because the lists are compared place by place: 20 moved to 15 stays
    // third, while four Lefts carry it to -5, ahead of 0, and reorder the colours.
    if (c.keys.size() == 1 && c.keys[0].code == key_extended && c.keys[0].scan == scan_left) {
      EXPECT_EQ(shown_colours(s), colours_before);
    }
  }
  // The harmonic case above checks the action alone; here the flag itself is seen to start on and
  // to be turned off by the lower-case key.
  DiagramsScreen s;
  start_diagrams_screen(s, *table);
  EXPECT_TRUE(s.harmonic);
  diagrams_screen_key(s, 'h', 0);
  EXPECT_FALSE(s.harmonic);
}

// The texts the picked setting's labels carry: its events' crank angles
// and the notching table's percentages of stroke.
TEST_F(DiagramsScreenTest, ThePickedSettingsEventsAreLabelledWithTheTablesFigures) {
  start_screen("");
  // Recording has to be on before the drawing, as the labels are looked up in the recorded texts
  // afterwards.
  record_text_ink(true);
  DiagramsScreen s;
  start_diagrams_screen(s, *table);
  recompute_diagrams_screen(s);
  draw_diagrams_screen(s);
  // The screen starts with the pass picked, so this diagram and the table row marked is_pass
  // describe the same setting.
  const ValveDiagram& picked = s.diagrams[s.picked];
  const NotchingRow* row = nullptr;
  for (const NotchingRow& r : table->rows)
    if (r.setting.is_pass) row = &r;
  ASSERT_NE(row, nullptr);
  const PixelRect polar = panel_rect(s.polar_panel);
  // The text must match exactly, and both corners of its ink must lie in the polar panel, so the
  // same figure printed in another panel does not count.
  auto drawn_in_polar = [&](const std::string& text) {
    return std::any_of(recorded_text_ink().begin(), recorded_text_ink().end(), [&](const TextInk& t) {
      return t.text == text && polar.contains(t.left, t.top) && polar.contains(t.right, t.bottom);
    });
  };
  int labelled = 0;
  for (int j = 0; j < event_slot_count; ++j) {
    SCOPED_TRACE(j);
    // Both values are optional and are dereferenced below, so an event without a crossing or a
    // percentage ends the test here.
    ASSERT_TRUE(picked.crossings[j]);
    ASSERT_TRUE(row->events.percent[j]);
    char angle[32], percent[32];
    // The formats must match the labels to the digit: one decimal for the angle, two for the
    // percentage.
    std::snprintf(angle, sizeof angle, "%.1f deg", picked.crossings[j]->crank_deg);
    std::snprintf(percent, sizeof percent, "%.2f %%", *row->events.percent[j]);
    EXPECT_TRUE(drawn_in_polar(angle)) << angle;
    EXPECT_TRUE(drawn_in_polar(percent)) << percent;
    labelled += drawn_in_polar(angle) && drawn_in_polar(percent);
  }
  EXPECT_EQ(labelled, event_slot_count);
  record_text_ink(false);
}

TEST_F(DiagramsScreenTest, ASettingThatLocksIsSaidInRed) {
  // The short hanger beyond the link locks at 20 and 25 degrees partway
  // round; the pass at 10.
  GearModel g = sample_engines::five_inch_gauge();
  g.hanger_length = 1.0;
  g.weighshaft_dx = 8.0;
  // Replaces the table made in SetUp, so the diagrams screen starts from the gear that locks.
  use(g, 10);
  start_screen("");
  record_text_ink(true);
  DiagramsScreen s;
  start_diagrams_screen(s, *table);
  diagrams_screen_key(s, key_extended, scan_down);  // 25 picked: it locks
  recompute_diagrams_screen(s);
  draw_diagrams_screen(s);
  ASSERT_FALSE(s.diagrams[s.picked].assembled());
  const Framebuffer& f = framebuffer();
  EXPECT_GT(count_colour(f, panel_rect(s.events_panel), red), 100);
  bool said = false;
  // Matched by its beginning, because the crank angle that follows depends on the gear.
  for (const TextInk& t : recorded_text_ink())
    said = said || t.text.starts_with("cannot be assembled: it locks at crank angle");
  EXPECT_TRUE(said);
  record_text_ink(false);
}

TEST_F(DiagramsScreenTest, EveryTextStaysInItsPanel) {
  GearModel short_hanger = sample_engines::five_inch_gauge();
  short_hanger.hanger_length = 1.0;
  short_hanger.weighshaft_dx = 8.0;
  struct Case {
    const char* what;
    GearModel gear;
    double pass_deg;
    std::string keys;
  };
  // The last case gives its length because the keys begin with a zero byte, at which a plain
  // literal would end. The codes 0 and 80 are the Down arrow, which moves the pick from 10 to the
  // locked 25.
  const Case cases[] = {
      {"full size, five settings", sample_engines::express_18x26(), 20, "+"},
      {"slide valves, back gear picked", sample_engines::slide_valve_3half(), -10, ""},
      {"a locked setting picked", short_hanger, 10, std::string("\0P", 2)},
  };
  for (const ScreenSize size : screen_sizes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(size.width) + " x " + std::to_string(size.height));
      use(c.gear, c.pass_deg);
      // Set after use, which builds a new table, and before the diagrams screen starts from it.
      table->engine_name = longest_name();
      DiagramsScreen s;
      start_diagrams_screen(s, *table);
      // The added Esc ends the run; without it the screen would still be waiting for a key.
      open_sized_screen(size.width, size.height, c.keys + "\x1b");
      const int end = test_support::run_to_end([&] { run_diagrams_screen(s); });
      EXPECT_EQ(end, -1);
      EXPECT_TRUE(texts_stay_in_their_panels(
          {screen_panel("title", s.title_panel), screen_panel("polar", s.polar_panel),
           screen_panel("ellipses", s.ellipse_panel), screen_panel("ports", s.port_panel),
           screen_panel("events", s.events_panel), screen_panel("keys", s.keys_panel)}));
      record_text_ink(false);
    }
  }
}

TEST_F(DiagramsScreenTest, VOnTheNotchingTableOpensItAndEscGoesBack) {
  // V opens the diagrams, Esc returns to the table and M leaves it. Each key is read at its own
  // wait, so shots 1, 2 and 3 are the table, the diagrams and the table again.
  start_screen("V\x1bM");
  EXPECT_FALSE(show_notching_table(view(engine)));
  const Framebuffer notching = shot(1), diagrams = shot(2), back = shot(3);
  // Without this check the comparison below would also pass if V had done nothing.
  EXPECT_NE(diagrams.pixels, notching.pixels);
  // Nothing changed on the way: the notching table as it was.
  EXPECT_EQ(back.pixels, notching.pixels);
}

}  // namespace
