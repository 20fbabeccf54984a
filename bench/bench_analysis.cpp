// The notching table of a sample engine: the default table (-25 to 25 in
// steps of 5, the pass at 20 among them: 11 sweeps), and 61 settings
// (-30 to 30 in steps of 1), on one thread, on two (what a small CI machine
// has) and on one per hardware thread (argument 0). The valve reference is
// the pass's own, equal leads at 20, so every row finds its events as on
// the screen.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

#include "analysis/figures_of_merit.h"
#include "analysis/notching_table.h"
#include "examples/sample_engines.h"

namespace {

void run_table(benchmark::State& state, const NotchingRange& range) {
  const GearModel gear = sample_engines::five_inch_gauge();
  const MidGear mid = find_mid_gear_angle(gear);
  const double pass = radians_from_degrees(20);
  SweepInput at_pass;
  at_pass.gear = gear;
  at_pass.mid_gear_angle = mid.angle;
  at_pass.lifting_arm_angle = pass;
  at_pass.direction = crank_direction_for_setting(pass);
  const auto reference = std::make_unique<SweepResult>();
  if (mid.fault != AssemblyFault::none || !sweep(at_pass, *reference)) {
    state.SkipWithError("the sample engine does not go round at its pass");
    return;
  }
  std::vector<NotchingSetting> settings;
  notching_settings(range, pass, settings);
  NotchingWorkspace workspace(static_cast<unsigned>(state.range(0)));
  std::vector<NotchingRow> rows;
  const NotchingInput input{gear, mid.angle, equal_lead_offset_of(reference->motion)};
  for (auto _ : state) {
    compute_notching_table(input, settings, workspace, rows);
    const FiguresOfMerit merit = figures_of_merit(rows);
    benchmark::DoNotOptimize(merit.working_settings);
  }
  state.counters["working_settings"] = figures_of_merit(rows).working_settings;
  state.counters["settings"] = static_cast<double>(settings.size());
  state.counters["threads"] = workspace.threads();
}

void BM_NotchingTableDefault(benchmark::State& state) { run_table(state, NotchingRange{}); }
BENCHMARK(BM_NotchingTableDefault)->Arg(1)->Arg(2)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_NotchingTable61(benchmark::State& state) { run_table(state, NotchingRange{-30, 30, 1}); }
BENCHMARK(BM_NotchingTable61)->Arg(1)->Arg(2)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
