// The result screens at 640 x 480 through the headless backend: one
// animation frame (erase, redraw, present) and the whole summary screen.
#include <benchmark/benchmark.h>

#include <cmath>

#include "display/animation.h"
#include "display/pass_view.h"
#include "display/summary_screen.h"
#include "model/core/angles.h"
#include "model/pass_solution.h"
#include "panels/panel.h"
#include "platform/backend.h"
#include "graphics/device.h"
#include "platform/headless.h"

namespace {

// An outside-admission gear, the motion of an idealised sweep and the
// dimensions it was given, as a pass holds them.
struct BenchPass {
  EngineRecord engine;
  PassSolution solution;
  Dimensions dimensions{};

  PassView view() const { return {engine, dimensions, solution}; }
};

// Fills the record and motion table from closed formulas, with no sweep run, so the drawing
// benchmarks don't depend on the linkage solver. The joints only roughly keep the gear's lengths:
// weighshaft to arm pin comes to about 8.06 against a lifting arm of 8.
BenchPass bench_pass() {
  BenchPass pass;
  EngineRecord& e = pass.engine;
  set_record_name(e, "Bench engine");
  GearModel& g = e.gear;
  g.conrod_length = 40;
  g.crank_radius = 8;
  g.ecc_rod_length = 40;
  g.ecc_throw = 2.5;
  g.advance_deg = 20;
  g.weighshaft_dx = 36;
  g.weighshaft_dy = 12;
  g.lifting_arm_radius = 8;
  g.pin_spacing = 10;
  g.steam_lap = 0.9;
  g.exhaust_lap = 0.1;
  g.port_width = 1;
  g.admission = -1;
  g.rocker_type = 1;
  g.rocker_ratio = 1;

  MotionTable& m = pass.solution.motion;
  // The bound is inclusive: the table's last entry repeats position 0 a full turn later, which
  // closes the curves. Steps are 2 degrees, so i = 45 gives theta = pi/2 and puts the crank pin at
  // (0, -8).
  for (int i = 0; i <= crank_positions; ++i) {
    const double theta = i * pi / 90;
    // Plain harmonic motion without the conrod's obliquity; the crosshead below shares it, running
    // between 32 and 48.
    m.piston_motion[i] = g.crank_radius * std::cos(theta);
    m.valve_motion[i] = 2.5 * std::sin(theta + 0.5);
    auto set = [&](Joint j, double x, double y) {
      m.joint_x[i][j] = x;
      m.joint_y[i][j] = y;
    };
    const double cx = g.crank_radius * std::cos(theta), cy = -g.crank_radius * std::sin(theta);
    set(crank_pin, cx, cy);
    set(crosshead, g.conrod_length + cx, 0);
    set(top_ecc, 2.5 * std::sin(theta + 0.35), 2.5 * std::cos(theta + 0.35));
    set(bottom_ecc, -2.5 * std::sin(theta - 0.35), -2.5 * std::cos(theta - 0.35));
    set(top_pin, 40 + m.valve_motion[i], 5);
    set(bottom_pin, 40 - m.valve_motion[i], -5);
    set(die, 40 + m.valve_motion[i], 0);
    set(weighshaft, 36, 12);
    set(arm_pin, 28, 11);
    set(lifting_pin, 41, 5.5);
  }
  // Taken last, because it reads the gear that the assignments through g have filled in.
  pass.dimensions = dimensions_of(g);
  return pass;
}

void BM_AnimationFrame(benchmark::State& state) {
  use_headless();
  set_screen_size(640, 480);
  start_graphics();
  BenchPass pass = bench_pass();
  // Made once outside the loop, so its cost is not timed and the same state serves frame after
  // frame.
  AnimationState animation = start_animation(pass.engine, pass.solution);
  for (auto _ : state) {
    draw_animation_frame(pass.engine, pass.solution, animation);
    // Presented explicitly so that the measured frame includes handing the framebuffer to the
    // backend.
    backend().present(framebuffer());
  }
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);

void BM_SummaryScreen(benchmark::State& state) {
  HeadlessBackend& h = use_headless();
  set_screen_size(640, 480);
  start_graphics();
  const BenchPass pass = bench_pass();
  for (auto _ : state) {
    // One key per iteration, queued before the call because the summary waits for a key before it
    // returns; the push is therefore timed too.
    h.push_keys(" ");
    show_summary(pass.view(), 1);  // draws, presents at the key wait, clears
  }
}
BENCHMARK(BM_SummaryScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
