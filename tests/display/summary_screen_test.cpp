// The summary screen through the headless backend at 640 x 480: its panels,
// where every text lands, the figures and dashes of the valve-events panel,
// the key and the state left behind.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "analysis/valve_events.h"
#include "display/display_text.h"
#include "display/figure_text.h"
#include "display/motion_graphs.h"
#include "display/summary_screen.h"
#include "display_fixture.h"
#include "panels/panel_text.h"

namespace {

using namespace display_test;

// One text of the screen: where it is placed, in which style and colour.
struct PlacedText {
  const Panel* panel;
  double u, v;
  std::string text;
  bool large;
  int colour;
};

std::string format(const char* f, double a) {
  char b[panel_text_buffer];
  std::snprintf(b, sizeof b, f, a);
  return b;
}

std::string format(const char* f, double a, double c) {
  char b[panel_text_buffer];
  std::snprintf(b, sizeof b, f, a, c);
  return b;
}

std::string format(const char* f, const char* s, double a) {
  char b[panel_text_buffer];
  std::snprintf(b, sizeof b, f, s, a);
  return b;
}

class SummaryScreen : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine = plain_engine(-1);
    pass.dimensions = dimensions_of(engine.gear);
    PassSolution& s = pass.solution;
    s.lifting_arm_angle = 10 * pi / 180;
    s.mid_gear_angle = radians_from_degrees(-3.5);
    pass.equal_lead_arm_angle = 12;
    s.die_deflection = 0.042;
    s.link_angle_min = -0.1;
    s.link_angle_max = 0.12;
  }

  // Every text the summary places inside its panels, with its values.
  std::vector<PlacedText> summary_texts(const SummaryPanels& p) const {
    const PassSolution& s = pass.solution;
    const ValveEventFigures f = compute_valve_events(engine.gear, s.motion);
    std::vector<PlacedText> t;
    t.push_back({&p.title, 0.1, 0.9, " SUMMARY  Any Key for MENU", true, white});
    t.push_back({&p.valve_events, 0.05, 0.98, "     VALVE  EVENTS", true, red});
    auto event = [&](double v, const char* fmt, std::optional<double> value) {
      t.push_back({&p.valve_events, 0.05, v, format_figure(fmt, value), false, red});
    };
    t.push_back({&p.valve_events, 0.05, 0.85, "CYLINDER HEAD END", false, red});
    event(0.77, "Admission   %6.2f %% (before dead centre)", f.percent[head_admission]);
    event(0.72, "Cut-off     %6.2f %% ", f.percent[head_cut_off]);
    event(0.67, "Exhaust     %6.2f %% ", f.percent[head_exhaust]);
    event(0.62, "Compression %6.2f %% ", f.percent[head_compression]);
    event(0.57, "Lead        %6.3f    ", f.head_lead);
    event(0.52, "Maximum valve opening %5.3f", f.head_opening);
    t.push_back({&p.valve_events, 0.05, 0.44, "CRANKSHAFT END", false, red});
    event(0.36, "Admission   %6.2f %% (before dead centre)", f.percent[crank_admission]);
    event(0.31, "Cut-off     %6.2f %% ", f.percent[crank_cut_off]);
    event(0.26, "Exhaust     %6.2f %% ", f.percent[crank_exhaust]);
    event(0.21, "Compression %6.2f %% ", f.percent[crank_compression]);
    event(0.16, "Lead        %6.3f    ", f.crank_lead);
    event(0.11, "Maximum valve opening %5.3f", f.crank_opening);

    t.push_back({&p.engine_data, 0.05, 0.995, "  ENGINE: " + record_name(engine), true, blue});
    t.push_back({&p.engine_data, 0.05, 0.94,
                 format(" Lifting arm at %3.1f deg,rel. to midgear (at %3.1fdeg)",
                        s.lifting_arm_angle * 180 / pi, mid_gear_angle_deg(s)), false, blue});
    t.push_back({&p.engine_data, 0.05, 0.91,
                 format(" Lifting arm angle for equal leads set at %4.1f deg.", pass.equal_lead_arm_angle), false, blue});
    for (int k = 0; k < dimension_count; ++k)
      t.push_back({&p.engine_data, 0.05, 0.85 - 0.03 * k,
                   format("%-43s %-5.3f", dimension_labels[k], pass.dimensions[k]), false, blue});
    t.push_back({&p.engine_data, 0.05, 0.13,
                 format(" Die deflection (engine on dead centres)  %5.3f", s.die_deflection), false, red});
    t.push_back({&p.engine_data, 0.05, 0.10,
                 format(" Minimum angle of link (anticlockwise)   %4.2f deg.", s.link_angle_min * 180 / pi), false, red});
    t.push_back({&p.engine_data, 0.05, 0.07,
                 format(" Maximum angle of link (clockwise)       %4.2f deg.", s.link_angle_max * 180 / pi), false, red});
    return t;
  }

  EngineRecord engine;
};

TEST_F(SummaryScreen, WithoutTheFlagOnlyTheGraphFrameIsDrawnAndNoKeyRead) {
  fill_idealised_motion(pass.solution.motion, engine.gear, 2.5, 30);
  const Panel graph_panel = drawn_summary_panels(engine).graph;
  HeadlessBackend& h = start_screen("");
  show_summary(view(engine), 0);
  EXPECT_EQ(h.key_waits(), 0);
  EXPECT_EQ(get_bk_colour(), light_grey);
  const Framebuffer& f = framebuffer();
  const PixelRect graph = panel_rect(graph_panel);
  EXPECT_EQ(f.at(graph.left, (graph.top + graph.bottom) / 2), blue);
  EXPECT_EQ(f.at(panel_column(graph_panel, 0.95), panel_row(graph_panel, 0.75)), cyan);
  // Nothing of the rest of the summary: the lower half is still bare
  // background and no curve is in the graph.
  EXPECT_EQ(count_colour(f, {0, screen_row(0.57), 639, 479}, light_grey), 640 * (479 - screen_row(0.57) + 1));
  EXPECT_EQ(count_colour(f, graph, white), 0);
}

TEST_F(SummaryScreen, PanelsAreFilledAndOutlinedTheCurveDrawnAndTheKeyClearsTheScreen) {
  fill_idealised_motion(pass.solution.motion, engine.gear, 2.5, 30);
  const SummaryPanels panels = drawn_summary_panels(engine);
  const Panel& graph_panel = panels.graph;
  HeadlessBackend& h = start_screen("x");
  show_summary(view(engine), 1);
  EXPECT_EQ(h.key_waits(), 1);
  const Framebuffer s = shot(1);

  struct Sample {
    const Panel* panel;
    int outline, fill;
    double fill_u, fill_v;  // a point of the panel with nothing drawn on it
  };
  const Sample samples[] = {
      {&panels.title, white, red, 0.99, 0.1},
      {&panels.valve_events, red, white, 0.97, 0.03},
      {&panels.engine_data, blue, white, 0.99, 0.02},
      {&panels.graph, blue, cyan, 0.95, 0.75},
  };
  for (const Sample& p : samples) {
    const PixelRect r = panel_rect(*p.panel);
    const int mid_row = (r.top + r.bottom) / 2;
    const int mid_col = (r.left + r.right) / 2;
    EXPECT_EQ(s.at(r.left, mid_row), p.outline);
    EXPECT_EQ(s.at(r.right, mid_row), p.outline);
    EXPECT_EQ(s.at(mid_col, r.bottom), p.outline);
    EXPECT_EQ(s.at(mid_col, r.top), p.outline);
    EXPECT_EQ(s.at(panel_column(*p.panel, p.fill_u), panel_row(*p.panel, p.fill_v)), p.fill);
  }
  // The curve in white, through the graph's middle; the grid in blue.
  const PixelRect graph = panel_rect(graph_panel);
  EXPECT_GT(count_colour(s, graph, white), 100);
  EXPECT_EQ(s.at(panel_column(graph_panel, 0.1), panel_row(graph_panel, 0.95)), blue);

  // After the key: the whole screen in the background colour, light grey;
  // the drawing colour red and normal text left behind.
  const Framebuffer& after = framebuffer();
  EXPECT_EQ(count_colour(after, {0, 0, 639, 479}, light_grey), 640 * 480);
  EXPECT_EQ(get_colour(), red);
  EXPECT_EQ(get_bk_colour(), light_grey);
  const int left_height = text_height("H");
  const int left_width = text_width("HHHH");
  set_large_text();
  EXPECT_NE(text_height("H"), left_height);  // so the comparison below can fail
  set_normal_text();
  EXPECT_EQ(text_height("H"), left_height);
  EXPECT_EQ(text_width("HHHH"), left_width);
}

TEST_F(SummaryScreen, EveryTextLiesInsideItsPanelInItsColour) {
  // A full-size gear in millimetres gives the widest figures, and a name of
  // the longest kind.
  engine.gear = sample_gears::full_size();
  set_record_name(engine, "Express 4-4-0 No. 1063 Majes");
  sweep_gear(engine, pass, 20);
  const ValveEventFigures f = compute_valve_events(engine.gear, pass.solution.motion);
  for (int j = 0; j < event_slot_count; ++j) ASSERT_TRUE(f.percent[j]) << "slot " << j;
  const SummaryPanels panels = drawn_summary_panels(engine);
  start_screen("x");
  show_summary(view(engine), 1);
  const Framebuffer s = shot(1);
  for (const PlacedText& t : summary_texts(panels)) {
    if (t.large)
      set_large_text();
    else
      set_normal_text();
    const int left = panel_column(*t.panel, t.u);
    const int top = panel_row(*t.panel, t.v);
    const PixelRect box{left, top, left + text_width(t.text.c_str()) - 1, top + text_height(t.text.c_str()) - 1};
    const PixelRect panel = panel_rect(*t.panel);
    EXPECT_TRUE(panel.contains(box.left, box.top) && panel.contains(box.right, box.bottom))
        << '"' << t.text << "\" at (" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom
        << ") outside its panel (" << panel.left << ", " << panel.top << ")-(" << panel.right << ", "
        << panel.bottom << ")";
    EXPECT_GT(count_colour(s, box, t.colour), 0) << '"' << t.text << "\" not drawn in colour " << t.colour;
  }
}

// The engine's title keeps the height of large text for every name; a name
// that fits is drawn in large text exactly, a long one narrower, inside the
// panel and never narrower than half the width of large text.
TEST_F(SummaryScreen, TheEnginesTitleHoldsANameOfTwentyNineCharacters) {
  struct Case {
    const char* name;
    bool narrowed;
  };
  const Case cases[] = {
      {"Test engine", false},
      {"Express 4-4-0 No. 1063 Majes", false},
      {"MWMWMWMWMWMWMWMWMWMWMWMWMWMWM", true},
      {"WOLVERHAMPTON WANDERERS 45508", false},
      {"mmmmmmmmmmmmmmmmmmmmmmmmmmmmm", true},
  };
  fill_idealised_motion(pass.solution.motion, engine.gear, 2.5, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_record_name(engine, c.name);
    const Panel engine_data_panel = drawn_summary_panels(engine).engine_data;
    start_screen("x");
    record_text_ink(true);
    show_summary(view(engine), 1);
    const std::string title = std::string("  ENGINE: ") + c.name;
    const auto drawn = std::find_if(recorded_text_ink().begin(), recorded_text_ink().end(),
                                    [&](const TextInk& t) { return t.text == title; });
    ASSERT_NE(drawn, recorded_text_ink().end());
    const TextInk ink = *drawn;
    record_text_ink(false);

    const PixelRect panel = panel_rect(engine_data_panel);
    EXPECT_TRUE(panel.contains(ink.left, ink.top) && panel.contains(ink.right, ink.bottom))
        << "ink columns " << ink.left << ".." << ink.right << ", the panel's " << panel.left << ".." << panel.right;
    // The same title in large text, on its own.
    start_graphics();
    set_large_text();
    const int large_width = text_width(title.c_str());
    record_text_ink(true);
    out_text_xy(ink.x, ink.y, title.c_str());
    const TextInk large = recorded_text_ink().back();
    record_text_ink(false);
    EXPECT_EQ(ink.top, large.top);
    EXPECT_EQ(ink.bottom, large.bottom);
    if (c.narrowed) {
      EXPECT_LT(ink.right, large.right);
      EXPECT_GE(ink.right - ink.left, (large.right - large.left) / 2);
    } else {
      EXPECT_EQ(ink.right, large.right);
      EXPECT_LE(ink.x + large_width, panel.right);
    }
  }
}

// The valve-events panel as it should read: the title and these lines,
// drawn on a fresh screen, compared pixel for pixel with the summary's.
void expect_events_panel_reads(const Framebuffer& summary,
                               const std::vector<std::pair<double, std::string>>& lines) {
  Panel expected;
  start_graphics();
  set_bk_colour(light_grey);
  draw_panel(expected, 0.57, 0.03, 0.4, 0.52, red, white);
  set_large_text();
  panel_printf(expected, 0.05, 0.98, "     VALVE  EVENTS");
  set_normal_text();
  for (const auto& [v, text] : lines) panel_printf(expected, 0.05, v, "%s", text.c_str());
  const PixelRect r = panel_rect(expected);
  ASSERT_EQ(summary.pixels.size(), framebuffer().pixels.size()) << "no summary screen to compare";
  int differing = 0;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x)
      if (summary.at(x, y) != framebuffer().at(x, y)) ++differing;
  EXPECT_EQ(differing, 0) << "pixels of the valve-events panel differ from the expected lines";
}

// Piston and valve both running on straight lines between the dead
// centres (triangle waves), so the interpolated events are exact and can be
// worked by hand. Over the 180 positions the piston runs from +R at 0 to -R
// at 90 and back; the valve, counted positive where it opens the head end
// (w = admission x valve), is A T((i + 10) mod 180) with T(j) = -1 + j/45
// up to j = 90 and 3 - j/45 after.
void fill_triangle_motion(MotionTable& m, const GearModel& g, double travel) {
  const double R = g.crank_radius;
  for (int i = 0; i < crank_positions; ++i) {
    m.piston_motion[i] = i <= 90 ? R - 2 * R * i / 90 : -R + 2 * R * (i - 90) / 90;
    const int j = (i + 10) % crank_positions;
    const double t = j <= 90 ? -1 + j / 45.0 : 3 - j / 45.0;
    m.valve_motion[i] = g.admission * travel * t;
  }
  m.piston_motion[crank_positions] = m.piston_motion[0];
  m.valve_motion[crank_positions] = m.valve_motion[0];
}

TEST_F(SummaryScreen, SlotsWithoutACrossingAndAZeroCrankRadiusShowDashes) {
  // Travel 0.8 never reaches the lap of 0.9: admission and cut-off of both
  // ends have no crossing. The exhaust lap of 0.1 is passed where
  // T = -0.125 or +0.125 (R 8):
  // - head compression, w rising through -0.1: j = 39.375, position 29.375,
  //   piston 8 - 16 x 29.375 / 90 = 2.7778, (8 - 2.7778) / 16 = 32.64 %;
  // - head exhaust, w falling through -0.1: j = 140.625, position 130.625,
  //   piston -8 + 16 x 40.625 / 90 = -0.7778, (8 + 0.7778) / 16 = 54.86 %;
  // - crank-end exhaust, w rising through +0.1: position 40.625, piston
  //   0.7778, 100 - (8 - 0.7778) / 16 = 54.86 %;
  // - crank-end compression, w falling through +0.1: position 119.375,
  //   piston -2.7778, 100 - (8 + 2.7778) / 16 = 32.64 %.
  // Leads: with the piston at +R (position 0) w = 0.8 x T(10) = -0.6222,
  // on the exhaust side of the head port: it is still closed by
  // 0.6222 + 0.9, lead -1.522; at -R (position 90) w = +0.6222, the crank
  // port closed by as much, -1.522. The valve's extremes are +-0.8
  // (positions 80 and 170): both openings 0.8 - 0.9 = -0.100.
  fill_triangle_motion(pass.solution.motion, engine.gear, 0.8);
  start_screen("x");
  show_summary(view(engine), 1);
  expect_events_panel_reads(shot(1), {{0.85, "CYLINDER HEAD END"},
                                      {0.77, "Admission        - % (before dead centre)"},
                                      {0.72, "Cut-off          - % "},
                                      {0.67, "Exhaust      54.86 % "},
                                      {0.62, "Compression  32.64 % "},
                                      {0.57, "Lead        -1.522    "},
                                      {0.52, "Maximum valve opening -0.100"},
                                      {0.44, "CRANKSHAFT END"},
                                      {0.36, "Admission        - % (before dead centre)"},
                                      {0.31, "Cut-off          - % "},
                                      {0.26, "Exhaust      54.86 % "},
                                      {0.21, "Compression  32.64 % "},
                                      {0.16, "Lead        -1.522    "},
                                      {0.11, "Maximum valve opening -0.100"}});

  // A crank radius of zero: no percentage can be formed, and with no
  // stroke there are no dead centres to read a lead on; the openings do not
  // depend on it. A new screen numbers its snapshots from 1 again.
  engine.gear.crank_radius = 0;
  start_screen("x");
  show_summary(view(engine), 1);
  expect_events_panel_reads(shot(1), {{0.85, "CYLINDER HEAD END"},
                                      {0.77, "Admission        - % (before dead centre)"},
                                      {0.72, "Cut-off          - % "},
                                      {0.67, "Exhaust          - % "},
                                      {0.62, "Compression      - % "},
                                      {0.57, "Lead             -    "},
                                      {0.52, "Maximum valve opening -0.100"},
                                      {0.44, "CRANKSHAFT END"},
                                      {0.36, "Admission        - % (before dead centre)"},
                                      {0.31, "Cut-off          - % "},
                                      {0.26, "Exhaust          - % "},
                                      {0.21, "Compression      - % "},
                                      {0.16, "Lead             -    "},
                                      {0.11, "Maximum valve opening -0.100"}});
}

// The same motion with travel 1.2 past the lap: every event has a crossing.
// Steam lap 0.9 is passed where T = +-0.75:
// - head admission, w rising through 0.9: j = 78.75, position 68.75,
//   piston 8 - 16 x 68.75 / 90 = -4.2222, (8 + 4.2222) / 16 = 76.39 %;
// - head cut-off, w falling through 0.9: j = 101.25, position 91.25,
//   piston -8 + 16 x 1.25 / 90 = -7.7778, (8 + 7.7778) / 16 = 98.61 %;
// - crank-end admission, w falling through -0.9: j = 168.75, position
//   158.75, piston -8 + 16 x 68.75 / 90 = 4.2222, 100 - (8 - 4.2222) / 16
//   = 76.39 %;
// - crank-end cut-off, w rising through -0.9: j = 11.25, position 1.25,
//   piston 8 - 16 x 1.25 / 90 = 7.7778, 100 - (8 - 7.7778) / 16 = 98.61 %.
// Exhaust lap 0.1 at T = +-0.0833:
// - head compression, w rising through -0.1: position 31.25, piston
//   2.4444, 34.72 %; head exhaust, falling: position 128.75, piston
//   -1.1111, 56.94 %;
// - crank-end exhaust, w rising through +0.1: position 38.75, piston
//   1.1111, 56.94 %; crank-end compression, falling: position 121.25,
//   piston -2.4444, 34.72 %.
// Leads: on either dead centre the valve stands 1.2 x 0.7778 = 0.9333 on
// the far side of mid position from that end's port, so both ports are
// still closed by 0.9333 + 0.9: lead -1.833. Openings 1.2 - 0.9 = 0.300.
TEST_F(SummaryScreen, EveryEventOfAGearPastItsLapIsShown) {
  fill_triangle_motion(pass.solution.motion, engine.gear, 1.2);
  start_screen("x");
  show_summary(view(engine), 1);
  expect_events_panel_reads(shot(1), {{0.85, "CYLINDER HEAD END"},
                                      {0.77, "Admission    76.39 % (before dead centre)"},
                                      {0.72, "Cut-off      98.61 % "},
                                      {0.67, "Exhaust      56.94 % "},
                                      {0.62, "Compression  34.72 % "},
                                      {0.57, "Lead        -1.833    "},
                                      {0.52, "Maximum valve opening 0.300"},
                                      {0.44, "CRANKSHAFT END"},
                                      {0.36, "Admission    76.39 % (before dead centre)"},
                                      {0.31, "Cut-off      98.61 % "},
                                      {0.26, "Exhaust      56.94 % "},
                                      {0.21, "Compression  34.72 % "},
                                      {0.16, "Lead        -1.833    "},
                                      {0.11, "Maximum valve opening 0.300"}});
}

TEST_F(SummaryScreen, AnAdmissionOtherThanPlusOrMinusOneIsSaidInOneLine) {
  engine.gear.admission = 0;
  fill_idealised_motion(pass.solution.motion, engine.gear, 2.5, 30);
  start_screen("x");
  show_summary(view(engine), 1);
  expect_events_panel_reads(shot(1), {{0.85, "Admission must be 1 or -1 (it is 0)"}});
}

TEST_F(SummaryScreen, ZeroDimensionsDrawWithoutFault) {
  engine.gear.crank_radius = 0;
  engine.gear.steam_lap = 0;
  engine.gear.exhaust_lap = 0;
  engine.gear.port_width = 0;
  engine.gear.ecc_rod_length = 0;
  fill_idealised_motion(pass.solution.motion, engine.gear, 1.0, 30);
  const Panel graph_panel = drawn_summary_panels(engine).graph;
  HeadlessBackend& h = start_screen("x");
  show_summary(view(engine), 1);
  EXPECT_EQ(h.key_waits(), 1);
  // The graph frame still stands, its lap lines a sixth either side.
  const Framebuffer s = shot(1);
  EXPECT_EQ(s.at(panel_column(graph_panel, 0.95), panel_row(graph_panel, 0.5 + 1.0 / 6)), blue);
  EXPECT_EQ(s.at(panel_column(graph_panel, 0.95), panel_row(graph_panel, 0.5 - 1.0 / 6)), blue);
}

TEST_F(SummaryScreen, TheCurveRunsBeyondThePanelAndLeavesTheLastStepOpen) {
  // Out along the centre line from the crank-end dead centre to the head
  // end, then up at the head end to five laps: past the panel's top. The
  // step from position 179 back to 0 would cross the middle of the graph.
  const GearModel& g = engine.gear;
  MotionTable& m = pass.solution.motion;
  for (int i = 0; i < crank_positions; ++i) {
    const bool out = i < 90;
    m.piston_motion[i] = out ? -g.crank_radius + 2 * g.crank_radius * i / 89 : g.crank_radius;
    m.valve_motion[i] = out ? 0 : 5 * g.steam_lap * (i - 90) / 89;
  }
  m.piston_motion[crank_positions] = m.piston_motion[0];
  m.valve_motion[crank_positions] = m.valve_motion[0];
  start_screen("");
  const Panel graph_panel = draw_graph_frame(g);
  set_colour(white);
  plot_valve_diagram(graph_panel, g, m);
  const Framebuffer& f = framebuffer();

  const int head_column = panel_column(graph_panel, 0.9);
  EXPECT_GT(count_colour(f, {head_column - 1, 0, head_column + 1, panel_row(graph_panel, 1) - 1}, white), 5)
      << "the curve should go on above the panel";
  const int mid_x = (panel_column(graph_panel, graph_u(g, m.piston_motion[179])) +
                     panel_column(graph_panel, graph_u(g, m.piston_motion[0]))) / 2;
  const int mid_y = (panel_row(graph_panel, graph_v(g, m, m.valve_motion[179])) +
                     panel_row(graph_panel, graph_v(g, m, m.valve_motion[0]))) / 2;
  EXPECT_EQ(count_colour(f, {mid_x - 2, mid_y - 2, mid_x + 2, mid_y + 2}, white), 0)
      << "the step from position 179 back to 0 is drawn";
}

TEST(GraphScales, TheStrokeFillsATenthToNineTenthsAndSixLapsTheHeight) {
  GearModel g;
  g.crank_radius = 8;
  g.steam_lap = 0.5;
  MotionTable m;
  m.valve_motion[10] = 40;  // the motion plays no part while there is a lap
  EXPECT_DOUBLE_EQ(graph_u(g, 8), 0.9);
  EXPECT_DOUBLE_EQ(graph_u(g, -8), 0.1);
  EXPECT_DOUBLE_EQ(graph_u(g, 0), 0.5);
  EXPECT_DOUBLE_EQ(graph_v(g, m, 3), 1.5);
  EXPECT_DOUBLE_EQ(graph_v(g, m, -0.5), 0.5 - 1.0 / 6);
  // A crank radius of zero puts every piston position at mid stroke.
  g.crank_radius = 0;
  EXPECT_EQ(graph_u(g, 0), 0.5);
  EXPECT_EQ(graph_u(g, 3), 0.5);
}

TEST(GraphScales, WithoutLapTheValvesLargestExcursionStandsFourTenthsFromTheMiddle) {
  GearModel g;
  g.crank_radius = 8;
  g.steam_lap = 0;
  MotionTable m;
  struct Case {
    const char* name;
    double lowest, highest;  // the valve's extremes over the positions
    double valve, v;
  };
  const Case cases[] = {
      {"the excursion on the positive side", -0.5, 2, 2, 0.9},
      {"the excursion on the negative side", -4, 1, -4, 0.1},
      {"halfway", -4, 1, 2, 0.7},
      {"a valve that never moves stays at mid position", 0, 0, 0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.valve_motion.fill(0);
    m.valve_motion[3] = c.lowest;
    m.valve_motion[100] = c.highest;
    m.valve_motion[crank_positions] = 1000;  // entry 180 only repeats entry 0
    EXPECT_NEAR(graph_v(g, m, c.valve), c.v, 1e-12);
  }
  // Values that are not finite give no scale.
  m.valve_motion.fill(0);
  m.valve_motion[7] = std::numeric_limits<double>::infinity();
  m.valve_motion[8] = std::numeric_limits<double>::quiet_NaN();
  m.valve_motion[9] = 1;
  EXPECT_NEAR(graph_v(g, m, 1), 0.9, 1e-12);
}

TEST_F(SummaryScreen, AValveDiagramWithoutLapShowsTheMotion) {
  engine.gear.steam_lap = 0;
  fill_idealised_motion(pass.solution.motion, engine.gear, 2.5, 30);
  start_screen("");
  const Panel graph_panel = draw_graph_frame(engine.gear);
  set_colour(white);
  plot_valve_diagram(graph_panel, engine.gear, pass.solution.motion);
  // The curve's rows: from 0.1 to 0.9 of the panel's height, not one line.
  const Framebuffer& f = framebuffer();
  const PixelRect graph = panel_rect(graph_panel);
  int top = f.height, bottom = -1;
  for (int y = graph.top; y <= graph.bottom; ++y)
    for (int x = graph.left; x <= graph.right; ++x)
      if (f.at(x, y) == white) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(bottom, 0) << "no curve drawn";
  const double height = graph.bottom - graph.top;
  EXPECT_NEAR((bottom - top) / height, 0.8, 0.02);
  EXPECT_NEAR(((top + bottom) / 2.0 - graph.top) / height, 0.5, 0.02);
}

}  // namespace
