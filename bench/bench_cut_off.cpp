// The settings by cut-off and the assemble-range hint of the sample
// 5-inch-gauge engine. Settings by cut-off: the default range (-25 to 25,
// 26 targets found from a scan every quarter degree), on one thread, on
// two and on one per processor (argument 0), counting the sweeps it makes.
// The hint: the hanger made too long (9 in place of 3.75) at the default
// table's 11 settings, on one thread as it runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "analysis/assemble_range.h"
#include "analysis/cut_off_settings.h"
#include "analysis/gear_trial.h"
#include "examples/sample_engines.h"

namespace {

void BM_CutOffSettings(benchmark::State& state) {
  const GearModel gear = sample_engines::five_inch_gauge();
  auto work = std::make_unique<SweepResult>();
  GearTrial trial;
  try_gear(gear, 0, *work, trial);
  if (!trial.ok()) {
    state.SkipWithError("the sample engine does not assemble");
    return;
  }
  NotchingWorkspace workspace(static_cast<unsigned>(state.range(0)));
  size_t sweeps = 0, batches = 0;
  const NotchingRowBatch evaluate = [&](std::span<const NotchingSetting> settings, std::vector<NotchingRow>& rows) {
    sweeps += settings.size();
    ++batches;
    compute_notching_table(trial.input, settings, workspace, rows);
  };
  CutOffSettings settings;
  for (auto _ : state) {
    sweeps = batches = 0;
    find_cut_off_settings(evaluate, NotchingRange{}, settings);
    benchmark::DoNotOptimize(settings.forward.data());
  }
  size_t found = 0;
  for (const auto* side : {&settings.forward, &settings.back})
    for (const CutOffRow& r : *side) found += r.found();
  state.counters["found"] = static_cast<double>(found);
  state.counters["sweeps"] = static_cast<double>(sweeps);
  state.counters["batches"] = static_cast<double>(batches);
  state.counters["threads"] = workspace.threads();
}
BENCHMARK(BM_CutOffSettings)->Arg(1)->Arg(2)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_AssembleRangeHanger(benchmark::State& state) {
  AssembleRangeQuestion q;
  q.gear = sample_engines::five_inch_gauge();
  q.gear.hanger_length = 9;
  q.dimension = 9;
  notching_settings(NotchingRange{}, std::nullopt, q.settings);
  AssembleRange r;
  for (auto _ : state) {
    r = assemble_range(q);
    benchmark::DoNotOptimize(r.sentence.data());
  }
  if (r.outcome != AssembleRangeOutcome::found) state.SkipWithError("no range found");
  state.counters["low"] = r.low;
  state.counters["high"] = r.high;
}
BENCHMARK(BM_AssembleRangeHanger)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
