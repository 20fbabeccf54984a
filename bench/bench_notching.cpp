// The notching screen at 640 x 480 through the headless backend: the
// default table (11 settings, the pass's at 20 degrees among them)
// recomputed and the whole screen drawn and presented, as after a key that
// changes the range. On one thread, on two and on one per hardware thread
// (argument 0); and the drawing alone. Then one change on the what-if
// screen: the key that steps the hanger, the trial of the changed gear (its
// mid-gear, a new equal-lead reference, the default table, the drawing's
// pose) and the whole screen drawn and presented, the same three ways; and
// a change that leaves the gear locking, whose trial adds the hint (the
// range of the hanger that would assemble). The notching table by cut-off
// (the search of the 26 targets and the screen) and the compare screen of
// two sample engines by setting and by cut-off, recomputed and drawn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/compare_drawing.h"
#include "display/compare_screen.h"
#include "display/notching_drawing.h"
#include "display/notching_screen.h"
#include "display/pass_view.h"
#include "display/what_if_drawing.h"
#include "display/what_if_screen.h"
#include "examples/sample_engines.h"
#include "model/core/angles.h"
#include "model/lifting_arm_step.h"
#include "model/mid_gear.h"
#include "model/pass_solution.h"
#include "panels/panel.h"
#include "platform/backend.h"
#include "graphics/device.h"
#include "platform/headless.h"
#include "platform/keyboard.h"

namespace {

// The pass the screen is reached from: the 5-inch-gauge engine with equal
// leads at 20 degrees. Its "results.txt" goes to a scratch folder. The
// screens read no dimensions; the equal-lead setting, which only the
// what-if trials read, stays at 0.
struct BenchPass {
  EngineRecord engine;
  PassSolution solution;
  Dimensions dimensions{};

  PassView view() const { return {engine, dimensions, solution}; }
};

BenchPass pass_at_20() {
  std::string folder = (std::filesystem::temp_directory_path() / "lw_bench_XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  BenchPass pass;
  EngineRecord& engine = pass.engine;
  set_record_name(engine, "Gauge5inch");
  engine.gear = sample_engines::five_inch_gauge();
  PassSolution& s = pass.solution;
  s.mid_gear_angle = find_mid_gear(engine.gear);
  take_lifting_arm_setting(s, engine.gear, radians_from_degrees(20));
  sweep_lifting_arm_setting(s, engine.gear, "Gauge5inch", ValveReference::equal_leads);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  return pass;
}

void open_screen() {
  use_headless();
  set_screen_size(640, 480);
  start_graphics();
}

void BM_NotchingScreenRecomputeAndDraw(benchmark::State& state) {
  open_screen();
  const BenchPass pass = pass_at_20();
  NotchingScreen screen(static_cast<unsigned>(state.range(0)));
  start_notching_screen(screen, pass.view());
  for (auto _ : state) {
    recompute_notching_screen(screen);
    draw_notching_screen(screen);
    backend().present(framebuffer());
  }
  state.counters["settings"] = static_cast<double>(screen.rows.size());
  state.counters["threads"] = screen.workspace.threads();
}
BENCHMARK(BM_NotchingScreenRecomputeAndDraw)
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_NotchingScreenDrawOnly(benchmark::State& state) {
  open_screen();
  const BenchPass pass = pass_at_20();
  NotchingScreen screen;
  start_notching_screen(screen, pass.view());
  recompute_notching_screen(screen);
  for (auto _ : state) {
    draw_notching_screen(screen);
    backend().present(framebuffer());
  }
}
BENCHMARK(BM_NotchingScreenDrawOnly)->Unit(benchmark::kMicrosecond);

void BM_WhatIfOneChange(benchmark::State& state) {
  open_screen();
  const BenchPass pass = pass_at_20();
  NotchingScreen from;
  start_notching_screen(from, pass.view());
  WhatIfScreen screen(static_cast<unsigned>(state.range(0)));
  start_what_if_screen(screen, from);
  constexpr int hanger = 9;
  constexpr int scan_left = 75;
  constexpr int scan_right = 77;
  screen.selected = hanger;
  // One step out first, then to and fro between two changed gears, so
  // every change is a whole trial (the gear never returns to the pass's).
  what_if_screen_key(screen, key_extended, scan_right);
  recompute_what_if_screen(screen);
  int scan = scan_right;
  for (auto _ : state) {
    if (what_if_screen_key(screen, key_extended, scan) != WhatIfKeyAction::recompute)
      state.SkipWithError("no change");
    recompute_what_if_screen(screen);
    draw_what_if_screen(screen);
    backend().present(framebuffer());
    scan = scan == scan_right ? scan_left : scan_right;
  }
  state.counters["settings"] = static_cast<double>(screen.table.rows.size());
  state.counters["threads"] = screen.table.workspace.threads();
}
BENCHMARK(BM_WhatIfOneChange)->Arg(1)->Arg(2)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_WhatIfChangeThatLocks(benchmark::State& state) {
  open_screen();
  const BenchPass pass = pass_at_20();
  NotchingScreen from;
  start_notching_screen(from, pass.view());
  WhatIfScreen screen;
  start_what_if_screen(screen, from);
  constexpr int weighshaft_dx = 6;
  constexpr int hanger = 9;
  constexpr int scan_left = 75;
  constexpr int scan_right = 77;
  // The weighshaft out beyond the link and a short hanger: the gear locks
  // at the ends of the range, and every step of the hanger keeps it so.
  screen.selected = weighshaft_dx;
  take_typed_value(screen, 8);
  screen.selected = hanger;
  take_typed_value(screen, 1);
  recompute_what_if_screen(screen);
  if (!screen.hint) state.SkipWithError("no hint");
  int scan = scan_right;
  for (auto _ : state) {
    if (what_if_screen_key(screen, key_extended, scan) != WhatIfKeyAction::recompute)
      state.SkipWithError("no change");
    recompute_what_if_screen(screen);
    draw_what_if_screen(screen);
    backend().present(framebuffer());
    scan = scan == scan_right ? scan_left : scan_right;
  }
  state.counters["threads"] = screen.table.workspace.threads();
}
BENCHMARK(BM_WhatIfChangeThatLocks)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_NotchingScreenByCutOff(benchmark::State& state) {
  open_screen();
  const BenchPass pass = pass_at_20();
  NotchingScreen screen(static_cast<unsigned>(state.range(0)));
  start_notching_screen(screen, pass.view());
  screen.basis = ComparisonBasis::cut_off;
  for (auto _ : state) {
    recompute_notching_screen(screen);
    draw_notching_screen(screen);
    backend().present(framebuffer());
  }
  state.counters["threads"] = screen.workspace.threads();
}
BENCHMARK(BM_NotchingScreenByCutOff)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// Argument 0: by setting, 1: by cut-off; every processor.
void BM_CompareScreen(benchmark::State& state) {
  open_screen();
  const BenchPass pass = pass_at_20();
  CompareScreen screen;
  screen.first_name = "Gauge5inch";
  screen.first_gear = pass.engine.gear;
  screen.second_name = "Slide3half";
  screen.second_gear = sample_engines::slide_valve_3half();
  screen.equal_lead_deg = 20;
  screen.basis = state.range(0) == 0 ? ComparisonBasis::setting : ComparisonBasis::cut_off;
  screen.stage = CompareStage::compare;
  for (auto _ : state) {
    recompute_compare_screen(screen);
    draw_compare_screen(screen);
    backend().present(framebuffer());
  }
  state.counters["lines"] = static_cast<double>(screen.lines.size());
}
BENCHMARK(BM_CompareScreen)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
