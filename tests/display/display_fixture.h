// Shared set-up of the display tests: a screen at 640 x 480 through the
// headless backend with snapshots at every key wait, a fresh pass for every
// test (what the screens are handed of it), and an idealised motion table
// for screens that need only plausible motion.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "records/dimension_table.h"
#include "records/engine_record.h"
#include "model/core/angles.h"
#include "display/pass_view.h"
#include "display/summary_screen.h"
#include "model/mid_gear.h"
#include "model/motion_sweep.h"
#include "model/pass_solution.h"
#include "panels/panel.h"
#include "graphics/device.h"
#include "platform/headless.h"
#include "graphics/png.h"
#include "support/sample_gears.h"
#include "support/test_support.h"

namespace display_test {

// A plain outside-admission gear with round dimensions.
inline EngineRecord plain_engine(int16_t admission = -1) {
  EngineRecord e;
  set_record_name(e, "Test engine");
  GearModel& g = e.gear;
  g.conrod_length = 40;
  g.crank_radius = 8;
  g.ecc_rod_length = 40;
  g.ecc_throw = 2.5;
  g.advance_deg = 20;
  g.pin_to_slot = 1;
  g.weighshaft_dx = 36;
  g.weighshaft_dy = 12;
  g.lifting_arm_radius = 8;
  g.hanger_length = 10;
  g.pin_spacing = 10;
  g.steam_lap = 0.9;
  g.exhaust_lap = 0.1;
  g.port_width = 1.0;
  g.admission = admission;
  g.rocker_type = 1;
  g.rocker_ratio = 1;
  return e;
}

// What the screens are handed of a pass besides its engine, held as the
// main loop's pass holds it: the solution (radians), the dimensions as
// reviewed and the equal-lead setting as typed (degrees).
struct ScreenPass {
  PassSolution solution;
  Dimensions dimensions{};
  double equal_lead_arm_angle = 0;

  PassView view(const EngineRecord& engine) const { return {engine, dimensions, solution, equal_lead_arm_angle}; }
};

// Fills a motion table as an idealised gear would: the piston on a
// harmonic stroke, the valve harmonic with the given travel either side and
// advance, every drawn joint somewhere plausible; entry 180 repeats entry 0.
inline void fill_idealised_motion(MotionTable& m, const GearModel& g, double valve_travel, double advance_deg) {
  const double delta = advance_deg * pi / 180;
  for (int i = 0; i < crank_positions; ++i) {
    const double theta = i * pi / 90;
    const double cx = g.crank_radius * std::cos(theta);
    const double cy = -g.crank_radius * std::sin(theta);
    m.piston_motion[i] = g.crank_radius * std::cos(theta);
    m.valve_motion[i] = valve_travel * std::sin(theta + delta);
    auto set = [&](Joint j, double x, double y) {
      m.joint_x[i][j] = x;
      m.joint_y[i][j] = y;
    };
    const double t = g.ecc_throw;
    const double e = g.ecc_rod_length;
    set(axle, 0, 0);
    set(crank_pin, cx, cy);
    set(crosshead, g.conrod_length + cx, 0);
    set(top_ecc, t * std::sin(theta + delta), t * std::cos(theta + delta));
    set(bottom_ecc, -t * std::sin(theta - delta), -t * std::cos(theta - delta));
    set(top_pin, e + t * std::sin(theta + delta), g.pin_spacing / 2);
    set(bottom_pin, e - t * std::sin(theta - delta), -g.pin_spacing / 2);
    set(die, e + m.valve_motion[i], 0);
    set(weighshaft, g.weighshaft_dx, g.weighshaft_dy);
    set(arm_pin, g.weighshaft_dx - g.lifting_arm_radius, g.weighshaft_dy - 1);
    set(lifting_pin, e + 1, g.pin_spacing / 2 + 0.5);
  }
  m.piston_motion[crank_positions] = m.piston_motion[0];
  m.valve_motion[crank_positions] = m.valve_motion[0];
}

// The main loop's computation for a gear, as the displays find it: mid-gear,
// the lifting arm at arm_deg from it (also the equal-lead setting), the
// sweep, the valve reference, "results.txt" (in the current folder) and the
// closed cycle, into the pass; its dimensions become the engine's.
inline void sweep_gear(EngineRecord& engine, ScreenPass& pass, double arm_deg, int16_t direction = 1) {
  PassSolution& s = pass.solution;
  s.mid_gear_angle = find_mid_gear(engine.gear);
  s.lifting_arm_angle = arm_deg * pi / 180;
  pass.equal_lead_arm_angle = arm_deg;
  s.crank_direction = direction;
  run_motion_sweep(s, engine.gear, direction);
  compute_equal_lead_offset(s);
  write_results_file(s, record_name(engine).c_str());
  close_motion_cycle(s);
  pass.dimensions = dimensions_of(engine.gear);
}

// The headless screen with snapshots of every key wait in a temporary
// folder, and a fresh pass for the screens to be handed.
class ScreenTest : public ::testing::Test {
 protected:
  PassView view(const EngineRecord& engine) const { return pass.view(engine); }

  // Where the summary of this engine draws its panels. show_summary gives
  // them to no one, so they are taken from draw_summary, which it draws
  // through, on a screen opened for the purpose (a panel is fractions of
  // the screen, so they stand for every size); the test opens its own
  // screen afterwards.
  SummaryPanels drawn_summary_panels(const EngineRecord& engine) {
    start_screen("");
    return draw_summary(view(engine));
  }

  // Starts the headless screen with these keys; snapshots at key waits.
  HeadlessBackend& start_screen(const std::string& keys) {
    set_screen_size(640, 480);
    HeadlessBackend& h = use_headless(HeadlessOptions{keys, dir_.path().string()});
    console_reset_transcript();
    start_graphics();
    return h;
  }

  // The screen as it was at key wait n (1 = the first).
  Framebuffer shot(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.png", n);
    Framebuffer f;
    EXPECT_TRUE(read_png((dir_.path() / name).string(), f)) << "no snapshot " << name;
    return f;
  }

  // Fresh for every test, as a new pass of the main loop begins.
  ScreenPass pass;

 private:
  test_support::TempDir dir_;
};

// The pixel rectangle of a panel as draw_panel fills it.
struct PixelRect {
  int left, top, right, bottom;
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

inline PixelRect panel_rect(const Panel& p) {
  return {panel_column(p, 0), panel_row(p, 1), panel_column(p, 1), panel_row(p, 0)};
}

// --- texts and their panels ---------------------------------------------------

// A panel of a screen, for the check that every text stays in its panel.
struct ScreenPanel {
  std::string name;
  PixelRect rect;
};

inline ScreenPanel screen_panel(const char* name, const Panel& p) { return {name, panel_rect(p)}; }
inline ScreenPanel screen_panel(const char* name, double x, double y, double width, double height) {
  Panel p;
  p.x = x;
  p.y = y;
  p.width = width;
  p.height = height;
  return screen_panel(name, p);
}

// A text set at a panel's edge by design (the axis labels of the valve
// diagram): it may reach past that panel's edge, but no other panel.
struct EdgeLabel {
  std::string text;
  std::string panel;
};

// The valve diagram's labels, as the graph frame places them.
inline std::vector<EdgeLabel> graph_labels() {
  return {{"Valve motion", "graph"}, {"Piston motion", "graph"}, {"Crank end", "graph"}, {"Head end", "graph"}};
}

// Every text recorded (record_text_ink) lies inside the panel its top-left
// corner is in (its outline included); a text whose corner is in no panel
// touches none, and an edge label touches no panel but its own. Panels
// later in the list lie over earlier ones. At least one text must have
// been drawn.
inline ::testing::AssertionResult texts_stay_in_their_panels(const std::vector<ScreenPanel>& panels,
                                                             const std::vector<EdgeLabel>& edge_labels = {}) {
  const std::vector<TextInk>& texts = recorded_text_ink();
  if (texts.empty()) return ::testing::AssertionFailure() << "no text was drawn";
  auto meets = [](const TextInk& t, const PixelRect& r) {
    return t.left <= r.right && t.right >= r.left && t.top <= r.bottom && t.bottom >= r.top;
  };
  std::ostringstream faults;
  int fault_count = 0;
  for (const TextInk& t : texts) {
    if (t.empty()) continue;
    const ScreenPanel* own = nullptr;
    for (const ScreenPanel& p : panels)
      if (p.rect.contains(t.x, t.y)) own = &p;
    const auto label =
        std::find_if(edge_labels.begin(), edge_labels.end(), [&](const EdgeLabel& l) { return l.text == t.text; });
    std::string fault;
    if (label != edge_labels.end()) {
      for (const ScreenPanel& p : panels)
        if (p.name != label->panel && meets(t, p.rect)) fault = "runs into panel " + p.name;
    } else if (own == nullptr) {
      for (const ScreenPanel& p : panels)
        if (meets(t, p.rect)) fault = "stands in no panel but runs into panel " + p.name;
    } else {
      const PixelRect& r = own->rect;
      if (!r.contains(t.left, t.top) || !r.contains(t.right, t.bottom))
        fault = "runs out of panel " + own->name + " (" + std::to_string(r.left) + ", " + std::to_string(r.top) +
                ")-(" + std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
    }
    if (fault.empty()) continue;
    if (++fault_count <= 10)
      faults << "\n\"" << t.text << "\" at (" << t.x << ", " << t.y << "), ink (" << t.left << ", " << t.top << ")-("
             << t.right << ", " << t.bottom << "): " << fault;
  }
  if (fault_count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fault_count << " of " << texts.size()
                                       << " texts out of place:" << faults.str();
}

// How many pixels of a colour a rectangle of the screen holds.
inline int count_colour(const Framebuffer& f, PixelRect r, int colour) {
  int n = 0;
  for (int y = std::max(r.top, 0); y <= std::min(r.bottom, f.height - 1); ++y)
    for (int x = std::max(r.left, 0); x <= std::min(r.right, f.width - 1); ++x)
      if (f.at(x, y) == colour) ++n;
  return n;
}

// A test line drawn across the screen near its top in the current line
// style: how many of its 100 pixels took the colour, and how many pixels of
// the two rows either side did (none for a line of normal width).
struct LineSample {
  int on_row = 0;
  int beside = 0;
};
inline LineSample sample_line(int16_t colour, int y = 10) {
  set_colour(colour);
  move_to(100, y);
  line_to(199, y);
  const Framebuffer& f = framebuffer();
  LineSample s;
  s.on_row = count_colour(f, {100, y, 199, y}, colour);
  s.beside = count_colour(f, {100, y - 2, 199, y - 1}, colour) + count_colour(f, {100, y + 1, 199, y + 2}, colour);
  return s;
}

}  // namespace display_test
