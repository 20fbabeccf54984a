// The animation through the headless backend at 640 x 480: the frame order,
// the keys, the erase of the last linkage, the wrap after position 179 and
// the valve over its ports for both admissions.
#include "display/animation.h"
#include "display/motion_graphs.h"
#include "display_fixture.h"
#include "panels/panel_text.h"

namespace {

using namespace display_test;

class Animation : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine = plain_engine(-1);
    fill_idealised_motion(pass.solution.motion, engine.gear, 2.5, 30);
  }
  EngineRecord engine;
};

TEST_F(Animation, TheFirstFrameIsDrawnBeforeAnyKeyAndMLeaves) {
  HeadlessBackend& h = start_screen("m");
  run_animation(engine, pass.solution);
  EXPECT_EQ(h.key_waits(), 1);
  EXPECT_EQ(pass.solution.crank_index, 2);  // position 1 was shown

  // At that key wait position 1 was on the screen, exactly as the set-up
  // and one frame draw it.
  const Framebuffer first = shot(1);
  start_screen("");
  AnimationState state = start_animation(engine, pass.solution);
  EXPECT_EQ(pass.solution.crank_index, 1);
  draw_animation_frame(engine, pass.solution, state);
  EXPECT_EQ(first.pixels, framebuffer().pixels);

  const Panel& linkage = state.linkage_panel;
  EXPECT_GT(count_colour(first, panel_rect(linkage), yellow), 50);
  EXPECT_GT(count_colour(first, panel_rect(linkage), white), 50);
  EXPECT_EQ(first.at(panel_column(linkage, 0.99), panel_row(linkage, 0.9)), red);
  EXPECT_EQ(first.at(panel_column(state.readout_panel, 0.99), panel_row(state.readout_panel, 0.1)), dark_grey);
  EXPECT_EQ(first.at(panel_column(state.engine_line_panel, 0.99), panel_row(state.engine_line_panel, 0.1)), cyan);
}

TEST_F(Animation, EveryOtherKeyAdvancesOnePositionAndTheScreenIsClearedOnLeaving) {
  HeadlessBackend& h = start_screen("  x\rM");
  run_animation(engine, pass.solution);
  EXPECT_EQ(h.key_waits(), 5);
  EXPECT_EQ(pass.solution.crank_index, 6);
  EXPECT_EQ(count_colour(framebuffer(), {0, 0, 639, 479}, light_grey), 640 * 480);
  // Lines are left solid and of normal width.
  const LineSample line = sample_line(magenta);
  EXPECT_EQ(line.on_row, 100);
  EXPECT_EQ(line.beside, 0);
}

// Each code of an extended key is a key here: F1 (0 and 59) moves two
// steps, and the Right arrow (0 and 77, the code of M) moves one step and
// then returns to the menu.
TEST_F(Animation, EachCodeOfAnExtendedKeyCountsAsAKey) {
  struct Case {
    const char* what;
    std::string keys;
    int key_waits;
    int16_t next_position;  // the one after the last shown
  };
  const Case cases[] = {
      {"the Right arrow", std::string("\0M", 2), 2, 3},
      {"F1, then m", std::string("\0;m", 3), 3, 4},
      {"the Up arrow twice, then M", std::string("\0H\0HM", 5), 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessBackend& h = start_screen(c.keys);
    run_animation(engine, pass.solution);
    EXPECT_EQ(h.key_waits(), c.key_waits);
    EXPECT_EQ(h.keys_left(), 0u);
    EXPECT_EQ(pass.solution.crank_index, c.next_position);
    EXPECT_EQ(count_colour(framebuffer(), {0, 0, 639, 479}, light_grey), 640 * 480);  // left for the menu
  }
}

TEST_F(Animation, TheEraseLeavesNoTraceOfTheLastFrame) {
  // Positions 1 and then 30 (far apart, so the two linkages differ widely).
  start_screen("");
  AnimationState state = start_animation(engine, pass.solution);
  draw_animation_frame(engine, pass.solution, state);
  const Framebuffer after_first = framebuffer();
  pass.solution.crank_index = 30;
  draw_animation_frame(engine, pass.solution, state);
  const Framebuffer two_frames = framebuffer();

  start_screen("");
  AnimationState fresh = start_animation(engine, pass.solution);
  pass.solution.crank_index = 30;
  draw_animation_frame(engine, pass.solution, fresh);
  const Framebuffer alone = framebuffer();

  // Compare the linkage panel outside the small panels laid over it; on the
  // dashed line of stroke the erase may only leave gaps in red.
  const PixelRect linkage = panel_rect(state.linkage_panel);
  const PixelRect over[] = {panel_rect(state.readout_panel), panel_rect(state.key_help_panel),
                            panel_rect(state.engine_line_panel)};
  const int stroke_row = panel_row(state.linkage_panel, 0.5);
  int compared = 0, differing = 0, gaps = 0, erased = 0;
  for (int y = linkage.top; y <= linkage.bottom; ++y)
    for (int x = linkage.left; x <= linkage.right; ++x) {
      bool covered = false;
      for (const PixelRect& r : over) covered = covered || r.contains(x, y);
      if (covered) continue;
      ++compared;
      const uint8_t got = two_frames.at(x, y);
      const uint8_t want = alone.at(x, y);
      if (after_first.at(x, y) != red && want == red) ++erased;  // the first linkage was here
      if (got == want) continue;
      if (y == stroke_row && got == red) {
        ++gaps;
        continue;
      }
      ++differing;
    }
  EXPECT_GT(compared, 100000);
  EXPECT_GT(erased, 100);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(gaps, 0) << "the line of stroke should show where the first linkage crossed it";
}

TEST_F(Animation, AfterPosition179TheGraphStartsAgainBeforeTheKey) {
  start_screen("");
  AnimationState state = start_animation(engine, pass.solution);
  for (int i = 1; i <= 178; ++i) draw_animation_frame(engine, pass.solution, state);
  const Panel& graph_panel = state.graph_panel;
  const PixelRect graph = panel_rect(graph_panel);
  EXPECT_EQ(pass.solution.crank_index, 179);
  EXPECT_GT(count_colour(framebuffer(), graph, yellow), 300);

  draw_animation_frame(engine, pass.solution, state);  // position 179
  EXPECT_EQ(pass.solution.crank_index, 1);
  EXPECT_EQ(count_colour(framebuffer(), graph, yellow), 0);
  EXPECT_EQ(framebuffer().at(graph.left, (graph.top + graph.bottom) / 2), blue);
  EXPECT_EQ(framebuffer().at(panel_column(graph_panel, 0.95), panel_row(graph_panel, 0.75)), cyan);

  // The next frame is position 1 again: one segment, and the linkage of
  // position 179 erased as any other.
  draw_animation_frame(engine, pass.solution, state);
  EXPECT_EQ(pass.solution.crank_index, 2);
  EXPECT_GT(count_colour(framebuffer(), graph, yellow), 0);
  EXPECT_LT(count_colour(framebuffer(), graph, yellow), 30);
}

TEST_F(Animation, TheGrowingCurveLiesOnTheSummarysDiagram) {
  // Every pixel of the curve grown to position 178 is one of the summary's
  // curve, drawn on the same scales, and it covers most of them.
  start_screen("");
  draw_summary(view(engine));
  const Framebuffer summary = framebuffer();
  start_screen("");
  AnimationState state = start_animation(engine, pass.solution);
  for (int i = 1; i <= 178; ++i) draw_animation_frame(engine, pass.solution, state);
  const Framebuffer& grown = framebuffer();
  const PixelRect graph = panel_rect(state.graph_panel);
  int on_curve = 0, off_curve = 0;
  for (int y = graph.top; y <= graph.bottom; ++y)
    for (int x = graph.left; x <= graph.right; ++x)
      if (grown.at(x, y) == yellow) ++(summary.at(x, y) == white ? on_curve : off_curve);
  EXPECT_EQ(off_curve, 0);
  EXPECT_GT(on_curve, count_colour(summary, graph, white) * 9 / 10);
}

// The valve at mid position over its ports.
struct PortCase {
  int16_t admission;
  struct Pixel {
    double u, v;
    int colour;
  } pixels[6];
};

class Ports : public Animation, public ::testing::WithParamInterface<PortCase> {};

TEST_P(Ports, TheValveAtMidPositionOverItsPorts) {
  const PortCase& c = GetParam();
  engine.gear.admission = c.admission;
  pass.solution.motion.valve_motion[1] = 0;
  start_screen("");
  AnimationState state = start_animation(engine, pass.solution);
  draw_animation_frame(engine, pass.solution, state);
  for (const auto& p : c.pixels)
    EXPECT_EQ(framebuffer().at(panel_column(state.port_panel, p.u), panel_row(state.port_panel, p.v)), p.colour)
        << "admission " << c.admission << " at (" << p.u << ", " << p.v << ")";
}

INSTANTIATE_TEST_SUITE_P(
    BothAdmissions, Ports,
    ::testing::Values(
        // Slide valve: the exhaust cavity over the exhaust port, the face
        // over the bridges, the back above; the liner below in cyan.
        PortCase{-1,
                 {{0.5, 0.45, dark_grey},
                  {0.5, 0.55, yellow},
                  {3.5 / 14, 0.45, yellow},
                  {2.0 / 14, 0.2, cyan},
                  {4.5 / 14, 0.2, dark_grey},
                  {0.5, 0.8, dark_grey}}},
        // Piston valve: yellow heads over the ports, the waist between them
        // dark, the liner above and below.
        PortCase{1,
                 {{0.5, 0.35, dark_grey},
                  {0.5, 0.5, yellow},
                  {3.5 / 14, 0.35, yellow},
                  {1.0 / 14, 0.15, cyan},
                  {1.0 / 14, 0.85, cyan},
                  {3.5 / 14, 0.15, dark_grey}}}));

TEST_F(Animation, JointsAndMarkersLandWhereTheLinkageScalePutsThem) {
  // 2.2 rod lengths across the panel from the axle at u 0.15, 0.6 of that
  // up from the line of stroke; the markers R / (0.6 * 2.2 * rod) either
  // side of it. The die is moved clear of the link to see its marker alone.
  MotionTable& m = pass.solution.motion;
  m.joint_x[1][die] = 30;
  start_screen("");
  AnimationState state = start_animation(engine, pass.solution);
  draw_animation_frame(engine, pass.solution, state);
  const Framebuffer& f = framebuffer();
  const Panel& p = state.linkage_panel;
  const GearModel& g = engine.gear;
  const double across = 2.2 * g.ecc_rod_length;
  const double half = g.crank_radius / (0.6 * across);

  // The crank starts at the axle, the lifting arm at the weighshaft.
  EXPECT_EQ(f.at(panel_column(p, 0.15), panel_row(p, 0.5)), white);
  EXPECT_EQ(f.at(panel_column(p, 0.15 + m.joint_x[1][weighshaft] / across),
                 panel_row(p, 0.5 + m.joint_y[1][weighshaft] / (0.6 * across))),
            yellow);

  struct Marker {
    double x;
    int colour;
  };
  for (const Marker& k : {Marker{m.joint_x[1][die], yellow}, Marker{m.joint_x[1][crosshead], white}}) {
    const int column = panel_column(p, 0.15 + k.x / across);
    const int top = panel_row(p, 0.5 + half), bottom = panel_row(p, 0.5 - half);
    // Where the connecting rod or the line of stroke crosses the die marker
    // they are drawn over it in white.
    for (int y = top; y <= bottom; ++y)
      ASSERT_TRUE(f.at(column, y) == k.colour || f.at(column, y) == white) << "marker at x " << k.x << " row " << y;
    EXPECT_GT(count_colour(f, {column, top, column, bottom}, k.colour), (bottom - top) * 9 / 10);
    EXPECT_EQ(f.at(column, top - 2), red) << "marker at x " << k.x << " too long";
    EXPECT_EQ(f.at(column, bottom + 2), red) << "marker at x " << k.x << " too long";
  }
}

// The valve one port width off mid position: moved one fourteenth of the
// port panel, its face W wide.
TEST_F(Animation, TheValveMovesOnePortUnitPerPortWidth) {
  struct Case {
    int16_t admission;
    double v;           // a height inside the valve's band
    double half_width;  // W / 2 in fourteenths
  };
  const double L = engine.gear.steam_lap, P = engine.gear.port_width;
  for (const Case& c : {Case{-1, 0.45, L / P + 3}, Case{1, 0.5, 4}}) {
    engine.gear.admission = c.admission;
    pass.solution.motion.valve_motion[1] = P;
    start_screen("");
    AnimationState state = start_animation(engine, pass.solution);
    draw_animation_frame(engine, pass.solution, state);
    const double left = 7 + 1 - c.half_width, right = 7 + 1 + c.half_width;
    const auto at = [&](double fourteenths) {
      return framebuffer().at(panel_column(state.port_panel, fourteenths / 14), panel_row(state.port_panel, c.v));
    };
    EXPECT_EQ(at(left - 0.2), dark_grey) << "admission " << c.admission;
    EXPECT_EQ(at(left + 0.2), yellow) << "admission " << c.admission;
    EXPECT_EQ(at(right - 0.2), yellow) << "admission " << c.admission;
    EXPECT_EQ(at(right + 0.2), dark_grey) << "admission " << c.admission;
  }
}

TEST_F(Animation, EveryTextLiesInsideItsPanelInWhite) {
  // A full-size gear in millimetres, the frame with the widest read-out, a
  // name of the longest kind and a lifting arm at a negative angle.
  engine.gear = sample_gears::full_size();
  set_record_name(engine, "Express 4-4-0 No. 1063 Majes");
  sweep_gear(engine, pass, -25);
  start_screen("");
  AnimationState state = start_animation(engine, pass.solution);
  const MotionTable& m = pass.solution.motion;
  const auto readout = [&](int i) {
    char b[panel_text_buffer];
    std::snprintf(b, sizeof b, "valve %5.3f  piston %5.3f", m.valve_motion[i], m.piston_motion[i]);
    return std::string(b);
  };
  int widest = 1;
  for (int i = 1; i < crank_positions; ++i)
    if (text_width(readout(i).c_str()) > text_width(readout(widest).c_str())) widest = i;
  pass.solution.crank_index = static_cast<int16_t>(widest);
  draw_animation_frame(engine, pass.solution, state);
  const Framebuffer f = framebuffer();

  char engine_line[panel_text_buffer];
  std::snprintf(engine_line, sizeof engine_line, "Engine: %-20s -  Lifting arm at %3.1f deg.",
                record_name(engine).c_str(), pass.solution.lifting_arm_angle * 180 / pi);
  struct Text {
    const Panel* panel;
    double u, v;
    std::string text;
  };
  const Text texts[] = {
      {&state.readout_panel, 0.1, 0.7, readout(widest)},
      {&state.key_help_panel, 0.1, 0.8, "SPACEBAR TO MOVE"},
      {&state.key_help_panel, 0.1, 0.4, "KEY 'M' FOR MENU"},
      {&state.engine_line_panel, 0.02, 0.7, engine_line},
  };
  for (const Text& t : texts) {
    const int left = panel_column(*t.panel, t.u);
    const int top = panel_row(*t.panel, t.v);
    const PixelRect box{left, top, left + text_width(t.text.c_str()) - 1, top + text_height(t.text.c_str()) - 1};
    const PixelRect panel = panel_rect(*t.panel);
    EXPECT_TRUE(panel.contains(box.left, box.top) && panel.contains(box.right, box.bottom))
        << '"' << t.text << "\" reaches outside its panel";
    EXPECT_GT(count_colour(f, box, white), 0) << '"' << t.text << "\" not drawn";
  }
}

TEST_F(Animation, AnyOtherAdmissionLeavesThePortPanelUndrawn) {
  engine.gear.admission = 2;
  start_screen("");
  AnimationState state = start_animation(engine, pass.solution);
  draw_animation_frame(engine, pass.solution, state);
  draw_animation_frame(engine, pass.solution, state);
  Panel ports;
  ports.x = 0.1;
  ports.y = 0.62;
  ports.width = 0.35;
  ports.height = 0.34;
  const PixelRect r = panel_rect(ports);
  EXPECT_EQ(count_colour(framebuffer(), r, light_grey), (r.right - r.left + 1) * (r.bottom - r.top + 1));
}

TEST_F(Animation, ZeroDimensionsAnimateWithoutFault) {
  engine.gear.crank_radius = 0;
  engine.gear.steam_lap = 0;
  engine.gear.port_width = 0;
  engine.gear.ecc_rod_length = 0;
  for (int16_t admission : {int16_t{1}, int16_t{-1}}) {
    engine.gear.admission = admission;
    HeadlessBackend& h = start_screen("   m");
    run_animation(engine, pass.solution);
    EXPECT_EQ(h.key_waits(), 4);
    EXPECT_EQ(pass.solution.crank_index, 5);
  }
}

}  // namespace
