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
#include "screens_fixture.h"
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
  // The curve in white; the grid light under the frame's blue.
  const PixelRect graph = panel_rect(graph_panel);
  EXPECT_GT(count_colour(s, graph, white), 100);
  EXPECT_GT(count_colour(s, graph, light_grey), 300);
  EXPECT_GT(count_colour(s, {graph.left + 1, graph.top + 1, graph.right - 1, graph.bottom - 1}, blue), 500);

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
  // The frame and the curve stand; with no lap there are no lap lines
  // (nothing of either end's colour in the graph).
  const Framebuffer s = shot(1);
  const PixelRect graph = panel_rect(graph_panel);
  EXPECT_EQ(s.at(graph.left, (graph.top + graph.bottom) / 2), blue);
  EXPECT_GT(count_colour(s, graph, white), 20);
  EXPECT_EQ(count_colour(s, graph, red), 0);
  EXPECT_EQ(count_colour(s, graph, black), 0);
}

TEST_F(SummaryScreen, TheScaleHoldsTheWholeTravelAndLeavesTheLastStepOpen) {
  // Out along the centre line from the crank-end dead centre to the head
  // end, then up at the head end to five laps: within the scale, which
  // holds the travel. The step from position 179 back to 0 would cross the
  // middle of the graph.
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
  const ValveDiagramLayout d = draw_graph_frame(g, m);
  set_colour(white);
  plot_valve_diagram(d, m);
  const Framebuffer& f = framebuffer();

  const PixelRect area{panel_column(d.panel, d.area.u0), panel_row(d.panel, d.area.v1),
                       panel_column(d.panel, d.area.u1), panel_row(d.panel, d.area.v0)};
  EXPECT_EQ(count_colour(f, {0, 0, f.width - 1, f.height - 1}, white), count_colour(f, area, white))
      << "the curve should stay within the plot area";
  EXPECT_EQ(f.at(panel_column(d.panel, d.u(g.crank_radius)), panel_row(d.panel, d.v(5 * g.steam_lap))), white);
  EXPECT_LT(d.v(5 * g.steam_lap), d.area.v1);
  const int mid_x =
      (panel_column(d.panel, d.u(m.piston_motion[179])) + panel_column(d.panel, d.u(m.piston_motion[0]))) / 2;
  const int mid_y = (panel_row(d.panel, d.v(m.valve_motion[179])) + panel_row(d.panel, d.v(m.valve_motion[0]))) / 2;
  EXPECT_EQ(count_colour(f, {mid_x - 2, mid_y - 2, mid_x + 2, mid_y + 2}, white), 0)
      << "the step from position 179 back to 0 is drawn";
}

// The scales as laid out in the graph panel: the stroke from -R at the
// area's left edge to +R at its right, with round ticks inside it; the
// valve in round ticks either side of mid position, holding the travel and
// both laps.
TEST_F(SummaryScreen, TheScalesRunFromDeadCentreToDeadCentreAndHoldTheTravelAndTheLaps) {
  struct Case {
    const char* name;
    double R, L, E;
    double lowest, highest;  // the valve's extremes over the positions
    double reach;            // what the valve scale must hold either side
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"inches, the travel beyond the laps", 1.5, 0.1875, 0.03125, -0.37, 0.36, 0.37},
      {"millimetres", 330, 25, 0, -58, 51, 58},
      {"a travel short of the lap (near mid-gear)", 8, 0.9, -0.2, -0.3, 0.25, 0.9},
      {"an exhaust clearance wider than the lap", 8, 0.2, -0.5, -0.3, 0.25, 0.5},
      {"values that are not finite play no part", 8, 0.5, 0.1, nan, inf, 0.5},
      {"no lap and no travel", 8, 0, 0, 0, 0, 0},
  };
  start_screen("");
  const Panel graph_panel = draw_graph_panel(blue, cyan);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GearModel g = engine.gear;
    g.crank_radius = c.R;
    g.steam_lap = c.L;
    g.exhaust_lap = c.E;
    MotionTable m;
    m.valve_motion[3] = c.lowest;
    m.valve_motion[100] = c.highest;
    m.valve_motion[crank_positions] = 1000 * c.R;  // entry 180 only repeats entry 0
    const ValveDiagramLayout d = lay_out_valve_diagram(graph_panel, g, m);
    const PlotArea& a = d.area;
    EXPECT_DOUBLE_EQ(d.u(-c.R), a.u0);
    EXPECT_DOUBLE_EQ(d.u(c.R), a.u1);
    EXPECT_NEAR(d.u(0), (a.u0 + a.u1) / 2, 1e-12);
    EXPECT_GE(a.x.first, -c.R * (1 + 1e-12));
    EXPECT_LE(a.x.last(), c.R * (1 + 1e-12));
    EXPECT_GE(a.x.count, 3);
    // Mid position in the middle; the reach within the area and filling
    // most of its height; round ticks inside.
    EXPECT_NEAR(d.v(0), (a.v0 + a.v1) / 2, 1e-12);
    EXPECT_NEAR(a.y.first, -a.y.last(), a.y.step * 1e-9);
    EXPECT_GE(a.y.count, 2);
    if (c.reach > 0) {
      EXPECT_LT(d.v(c.reach), a.v1);
      EXPECT_GT(d.v(-c.reach), a.v0);
      EXPECT_GT(d.v(c.reach) - d.v(0), 0.45 * (a.v1 - a.v0));
      EXPECT_LE(a.y.last(), c.reach * 1.05 + 1e-12);
    }
    // The area inside the panel, the piston labels under it clear of the
    // end labels, the valve labels left of it.
    EXPECT_GT(a.u0, 0.05);
    EXPECT_LT(a.u1, 1);
    EXPECT_GT(a.v0, 0.02);
    EXPECT_LT(a.v1, 1);
  }
  // No crank radius: every piston position in the middle.
  GearModel g = engine.gear;
  g.crank_radius = 0;
  const ValveDiagramLayout d = lay_out_valve_diagram(graph_panel, g, MotionTable{});
  EXPECT_NEAR(d.u(0), (d.area.u0 + d.area.u1) / 2, 1e-12);
  EXPECT_NEAR(d.u(3), d.u(0), 1e-12);
}

// Rows of the graph's area where a line of this colour runs across most
// of it: (row, pixels of the colour), top down.
std::vector<std::pair<int, int>> rows_across(const Framebuffer& f, const ValveDiagramLayout& d, int colour) {
  const int left = panel_column(d.panel, d.area.u0);
  const int right = panel_column(d.panel, d.area.u1);
  std::vector<std::pair<int, int>> rows;
  for (int y = panel_row(d.panel, d.area.v1); y <= panel_row(d.panel, d.area.v0); ++y) {
    const int n = count_colour(f, {left, y, right, y}, colour);
    if (n > (right - left) * 35 / 100) rows.push_back({y, n});
  }
  return rows;
}

// Each end's lap lines in its colour, at the rows of their figures on the
// valve scale: the steam lap at +-L, the exhaust lap at -+E, the full port
// at +-(L + P) when it lies in view; the side by the admission.
TEST_F(SummaryScreen, TheLapLinesStandWhereTheirFiguresLieOnTheScale) {
  struct Case {
    const char* name;
    int16_t admission;
    double E, P;
    double travel;
    bool full_port_in_view;
  };
  const Case cases[] = {
      {"inside admission", 1, 0.1, 1.0, 2.5, true},
      {"outside admission", -1, 0.1, 1.0, 2.5, true},
      {"the full port beyond the travel", 1, 0.1, 1.0, 1.2, false},
      {"no exhaust lap", -1, 0, 1.0, 2.5, true},
      {"an exhaust clearance", 1, -0.2, 0.5, 2.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GearModel g = engine.gear;  // steam lap 0.9
    g.admission = c.admission;
    g.exhaust_lap = c.E;
    g.port_width = c.P;
    MotionTable m;
    fill_idealised_motion(m, g, c.travel, 30);
    start_screen("");
    const ValveDiagramLayout d = draw_graph_frame(g, m);
    const Framebuffer& f = framebuffer();
    const double L = g.steam_lap;
    const double s = c.admission;
    // w, counted towards opening the head end's port: the head end's lines
    // at w = L, -E and L + P, the crank end's at -L, E and -(L + P).
    std::vector<double> head_w{L};
    if (c.E != 0) head_w.push_back(-c.E);
    if (c.full_port_in_view) head_w.push_back(L + c.P);
    for (const auto& [colour, end] : {std::pair{red, 1.0}, std::pair{black, -1.0}}) {
      std::vector<int> want;
      for (double w : head_w) want.push_back(panel_row(d.panel, d.v(s * end * w)));
      std::sort(want.begin(), want.end());
      std::vector<int> got;
      for (const auto& [row, n] : rows_across(f, d, colour)) got.push_back(row);
      EXPECT_EQ(got, want) << (colour == red ? "head end" : "crank end");
    }
  }
}

// The physics of the picture: where the drawn curve crosses a drawn lap
// line is where the summary's figures put that end's events. Read off the
// screen: the dead centres are the curve's outermost columns (and the
// area's edges stand there); the crossings the curve's pixels on the row
// of each end's steam-lap line (the solid one, its most coloured row) and
// exhaust-lap line (the other next to mid position). The point each event
// gives on its line lies within a pixel of the drawn curve, and the curve
// crosses the line nowhere else, at both sizes. (A crossing in the step
// from position 179 back to 0, which the diagram leaves open, could not be
// read; these settings have none there.)
TEST_F(SummaryScreen, TheCurveCrossesTheLapLinesAtTheSummarysEvents) {
  struct Case {
    const char* name;
    GearModel gear;
    double setting_deg;
    int width, height;
  };
  const Case cases[] = {
      {"piston valves, 640 x 480", sample_engines::five_inch_gauge(), 15, 640, 480},
      {"piston valves in back gear, 1280 x 960", sample_engines::five_inch_gauge(), -20, 1280, 960},
      {"slide valves, 640 x 480", sample_engines::slide_valve_3half(), 15, 640, 480},
      {"slide valves in back gear, 1280 x 960", sample_engines::slide_valve_3half(), -12, 1280, 960},
      {"no exhaust lap (millimetres), 640 x 480", sample_engines::express_18x26(), 20, 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.gear = c.gear;
    pass = ScreenPass{};
    sweep_gear(engine, pass, c.setting_deg);
    const ValveEventFigures f = compute_valve_events(engine.gear, pass.solution.motion);
    Framebuffer screen;
    open_sized_screen(c.width, c.height, "x", [&](int) { screen = framebuffer(); });
    show_summary(view(engine), 1);
    record_text_ink(false);
    start_graphics();
    const ValveDiagramLayout d = lay_out_valve_diagram(draw_graph_panel(blue, cyan), engine.gear, pass.solution.motion);

    const PixelRect graph = panel_rect(d.panel);
    int x_crank = screen.width, x_head = -1;
    for (int y = graph.top; y <= graph.bottom; ++y)
      for (int x = graph.left; x <= graph.right; ++x)
        if (screen.at(x, y) == white) {
          x_crank = std::min(x_crank, x);
          x_head = std::max(x_head, x);
        }
    ASSERT_GT(x_head, x_crank) << "no curve";
    const int area_top = panel_row(d.panel, d.area.v1);
    const int area_bottom = panel_row(d.panel, d.area.v0);
    for (int x : {x_crank, x_head})
      EXPECT_GT(count_colour(screen, {x, area_top, x, area_bottom}, blue), (area_bottom - area_top) / 2)
          << "no dead-centre line at column " << x;
    const double stroke_px = x_head - x_crank;

    // Each run of the curve's pixels along a row: its first and last column.
    auto runs_along = [&](int row) {
      std::vector<std::pair<int, int>> runs;
      for (int x = x_crank; x <= x_head; ++x) {
        if (screen.at(x, row) != white) continue;
        const int start = x;
        while (x + 1 <= x_head && screen.at(x + 1, row) == white) ++x;
        runs.push_back({start, x});
      }
      return runs;
    };
    // Whether the curve passes within a pixel of (x, row).
    auto curve_near = [&](double x, int row) {
      for (int y = row - 1; y <= row + 1; ++y)
        for (int column = static_cast<int>(std::ceil(x - 1)); column <= x + 1; ++column)
          if (screen.at(column, y) == white) return true;
      return false;
    };
    const int mid_row = panel_row(d.panel, d.v(0));
    struct End {
      int colour;
      const char* name;
      ValveEventSlot admission, cut_off, exhaust, compression;
      bool head;
    };
    for (const End& end : {End{red, "head end", head_admission, head_cut_off, head_exhaust, head_compression, true},
                           End{black, "crank end", crank_admission, crank_cut_off, crank_exhaust, crank_compression,
                               false}}) {
      SCOPED_TRACE(end.name);
      std::vector<std::pair<int, int>> rows = rows_across(screen, d, end.colour);
      ASSERT_FALSE(rows.empty()) << "no lap line";
      // The steam lap's solid line is the most coloured; the exhaust lap's
      // the other line nearest mid position, when there is an exhaust lap.
      const auto steam = std::max_element(rows.begin(), rows.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
      const int steam_row = steam->first;
      rows.erase(steam);
      std::optional<int> exhaust_row;
      for (const auto& [row, n] : rows)
        if (std::abs(row - mid_row) < std::abs(steam_row - mid_row) &&
            (!exhaust_row || std::abs(row - mid_row) < std::abs(*exhaust_row - mid_row)))
          exhaust_row = row;
      EXPECT_EQ(exhaust_row.has_value(), engine.gear.exhaust_lap != 0);

      // The column of a percentage of the stroke from this end's dead
      // centre, as the summary counts it.
      auto column_of = [&](double percent) {
        return end.head ? x_head - percent * stroke_px / 100 : x_crank + percent * stroke_px / 100;
      };
      auto expect_events_at = [&](int row, ValveEventSlot first, ValveEventSlot second, const char* line) {
        ASSERT_TRUE(f.percent[first] && f.percent[second]);
        const std::array<double, 2> events{column_of(*f.percent[first]), column_of(*f.percent[second])};
        for (double x : events)
          EXPECT_TRUE(curve_near(x, row)) << line << ": no crossing within a pixel of column " << x;
        const std::vector<std::pair<int, int>> runs = runs_along(row);
        EXPECT_EQ(runs.size(), 2u) << line << ": the curve should cross it twice";
        // Along the row a shallow crossing stands off its point by the
        // rows' rounding over the slope: a few pixels, never more.
        for (const auto& [from, to] : runs)
          EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](double x) { return x >= from - 3 && x <= to + 3; }))
              << line << ": a crossing at columns " << from << "-" << to << " where the figures have no event";
      };
      expect_events_at(steam_row, end.admission, end.cut_off, "steam lap");
      if (exhaust_row) expect_events_at(*exhaust_row, end.exhaust, end.compression, "exhaust lap");
    }
  }
}

TEST_F(SummaryScreen, AValveDiagramWithoutLapShowsTheMotion) {
  engine.gear.steam_lap = 0;
  engine.gear.exhaust_lap = 0;
  fill_idealised_motion(pass.solution.motion, engine.gear, 2.5, 30);
  start_screen("");
  const ValveDiagramLayout d = draw_graph_frame(engine.gear, pass.solution.motion);
  set_colour(white);
  plot_valve_diagram(d, pass.solution.motion);
  // The curve's rows: most of the area's height about its middle, not one
  // line.
  const Framebuffer& f = framebuffer();
  const PixelRect graph = panel_rect(d.panel);
  int top = f.height, bottom = -1;
  for (int y = graph.top; y <= graph.bottom; ++y)
    for (int x = graph.left; x <= graph.right; ++x)
      if (f.at(x, y) == white) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(bottom, 0) << "no curve drawn";
  const double area_top = panel_row(d.panel, d.area.v1);
  const double area_height = panel_row(d.panel, d.area.v0) - area_top;
  EXPECT_GT((bottom - top) / area_height, 0.75);
  EXPECT_NEAR(((top + bottom) / 2.0 - area_top) / area_height, 0.5, 0.02);
}

}  // namespace
