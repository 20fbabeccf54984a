// The optimiser: how many candidate gears are evaluated a second (each as a
// new pass evaluates it: mid-gear, the valve reference, then every setting)
// at the 11 default settings and at 61 (-30 to 30 in steps of 1), on one
// thread and on every processor (argument 0); a batch is 1,000 candidates
// spread over the default bounds of the 5-inch-gauge sample. Then the time
// to a result for the default problem of each sample engine.
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/optimiser.h"
#include "examples/sample_engines.h"

namespace {

constexpr int batch = 1000;

// Candidates spread evenly through the default box of the suspension, as
// the search's sample spreads them.
std::vector<GearModel> candidates() {
  const GearModel start = sample_engines::five_inch_gauge();
  const std::vector<int> dims = default_varied_dimensions();
  std::vector<GearModel> gears;
  for (int k = 0; k < batch; ++k) {
    GearModel g = start;
    for (size_t j = 0; j < dims.size(); ++j) {
      const DimensionBounds b = default_bounds(start, dims[j]);
      // A different stride for each dimension: every part of the box.
      const double u = static_cast<double>((k * (2 * j + 3) + static_cast<int>(j) * 17) % batch) / (batch - 1);
      set_dimension(g, dims[j], b.low + u * (b.high - b.low));
    }
    gears.push_back(g);
  }
  return gears;
}

void evaluate_batch(benchmark::State& state, const NotchingRange& range) {
  std::vector<NotchingSetting> settings;
  notching_settings(range, std::nullopt, settings);
  GearEvaluator evaluator(0, settings, static_cast<unsigned>(state.range(0)));
  const std::vector<GearModel> gears = candidates();
  std::vector<GearEvaluation> out;
  for (auto _ : state) {
    evaluator.evaluate(gears, out);
    benchmark::DoNotOptimize(out.data());
  }
  int assembled = 0;
  for (const GearEvaluation& e : out) assembled += e.assembles() ? 1 : 0;
  state.SetItemsProcessed(state.iterations() * batch);
  state.counters["candidates"] = batch;
  state.counters["assembled"] = assembled;
  state.counters["settings"] = static_cast<double>(settings.size());
  state.counters["threads"] = evaluator.threads();
}

void BM_Candidates11Settings(benchmark::State& state) { evaluate_batch(state, NotchingRange{}); }
BENCHMARK(BM_Candidates11Settings)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Candidates61Settings(benchmark::State& state) { evaluate_batch(state, NotchingRange{-30, 30, 1}); }
BENCHMARK(BM_Candidates61Settings)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// The default problem: the suspension within the default bounds, the
// default settings, the start's own slip as the limit.
void optimise_sample(benchmark::State& state, GearModel (*gear)()) {
  OptimiseProblem problem;
  problem.start = gear();
  for (int d : default_varied_dimensions()) problem.vary.push_back(default_bounds(problem.start, d));
  OptimiseControl control;
  control.threads = static_cast<unsigned>(state.range(0));
  OptimiseResult result;
  for (auto _ : state) {
    result = optimise(problem, control);
    benchmark::DoNotOptimize(result.evaluations);
  }
  state.counters["before_pct"] = result.before.goal().value_or(-1);
  state.counters["after_pct"] = result.after.goal().value_or(-1);
  state.counters["evaluations"] = static_cast<double>(result.evaluations);
  state.counters["threads"] = result.threads;
}

void BM_OptimiseGauge5inch(benchmark::State& state) { optimise_sample(state, sample_engines::five_inch_gauge); }
BENCHMARK(BM_OptimiseGauge5inch)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_OptimiseExpress18x26mm(benchmark::State& state) { optimise_sample(state, sample_engines::express_18x26); }
BENCHMARK(BM_OptimiseExpress18x26mm)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_OptimiseSlide3half(benchmark::State& state) { optimise_sample(state, sample_engines::slide_valve_3half); }
BENCHMARK(BM_OptimiseSlide3half)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
