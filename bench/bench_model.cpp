// One full sweep of the 180 crank positions on a realistic gear, with the
// average number of residual evaluations the search needs per position.
#include <benchmark/benchmark.h>

#include "../tests/support/sample_gears.h"
#include "model/gear_state.h"
#include "model/linkage_solver.h"
#include "model/mid_gear.h"
#include "model/motion_sweep.h"

namespace {

constexpr double pi = 3.141592653589793;

// The gear is set a little into forward gear, where the link swings both
// ways and the search is typical of a working setting.
void BM_run_motion_sweep(benchmark::State& state, GearModel gear, double arm_deg) {
  reset_gear_state();
  gear_state.mid_gear_angle = find_mid_gear(gear);
  gear_state.lifting_arm_angle = arm_deg * pi / 180;
  for (auto _ : state) {
    run_motion_sweep(gear, 1);
    benchmark::DoNotOptimize(gear_state.motion.valve_motion.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(BM_run_motion_sweep, full_size_15deg, sample_gears::full_size(), 15.0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_run_motion_sweep, model_locomotive_15deg, sample_gears::model_locomotive(),
                  15.0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace
