// The linkage solution, measured: a literal baseline (the linkage solved as
// first written down: angles through atan, acos, sin and cos, the secant
// started afresh at every position from the two heights of the centred
// chord) against the model core on the same gear in the same process; the
// residual evaluations each needs per position; the core near a lock limit,
// where it follows the gear between positions; 61 settings through the
// core on every hardware thread and on two; how often the baseline's
// answer is another assembly than the gear's own, over a family of
// realistic gears; and the program's own sweep into a pass's solution.
//
// The baseline lives only here: it is what the core is measured against,
// not program code.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "../tests/model/core/gear_family.h"
#include "../tests/support/sample_gears.h"
#include "model/core/angles.h"
#include "model/core/model_core.h"
#include "model/mid_gear.h"
#include "model/motion_sweep.h"
#include "model/pass_solution.h"

namespace {

// --- The literal baseline ---------------------------------------------------

namespace literal {

bool circle_circle(double x1, double y1, double r1, double x2, double y2, double r2, int side,
                   double& x, double& y) {
  const double d = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  if (!(r1 + r2 > d)) return false;
  if (!(std::fabs(r1 - r2) < d)) return false;
  const double beta = std::acos((r1 * r1 + d * d - r2 * r2) / (2 * r1 * d));
  double gamma;
  if (x1 == x2) {
    gamma = (y2 - y1) * (pi / 2) / std::fabs(y2 - y1);
  } else {
    gamma = std::atan((y2 - y1) / (x2 - x1));
  }
  const double psi = x2 >= x1 ? gamma : gamma + pi;
  const double angle = side == 0 ? psi + beta : psi - beta;
  x = x1 + r1 * std::cos(angle);
  y = y1 + r1 * std::sin(angle);
  return true;
}

bool line_circle(double x1, double y1, double x2, double y2, double xc, double yc, double r,
                 int side, double& x, double& y) {
  const double s = side == 0 ? 1.0 : -1.0;
  if (x1 == x2) {
    if (std::fabs(xc - x1) > r) return false;
    x = x1;
    y = yc + s * std::sqrt(r * r - (x1 - xc) * (x1 - xc));
    return true;
  }
  const double m = (y1 - y2) / (x1 - x2);
  const double b = y1 - m * x1;
  const double u = xc - m * (b - yc);
  const double q = (1 + m * m) * ((b - yc) * (b - yc) + xc * xc - r * r);
  if (!(q < u * u)) return false;
  x = (u + s * std::sqrt(u * u - q)) / (1 + m * m);
  y = m * x + b;
  return true;
}

// One position of the gear, joints as the residual leaves them.
struct Position {
  double top_ecc_x, top_ecc_y, bottom_ecc_x, bottom_ecc_y, arm_x, arm_y;
  double top_x, top_y, bottom_x, bottom_y, centre_x, centre_y, lift_x, lift_y;
  double die_x, valve, piston, link_angle;
};

struct Solver {
  GearModel g;
  double mid_gear_angle = 0;
  double lifting_arm_angle = 0;
  Position p{};
  long long evaluations = 0;

  double hanger_residual(double y) {
    ++evaluations;
    const double e = g.ecc_rod_length;
    const double D = g.pin_spacing;
    const double x3 = p.top_ecc_x + std::sqrt(e * e - (y - p.top_ecc_y) * (y - p.top_ecc_y));
    circle_circle(x3, y, D, p.bottom_ecc_x, p.bottom_ecc_y, e, 0, p.bottom_x, p.bottom_y);
    const double alpha = std::atan((x3 - p.bottom_x) / (y - p.bottom_y));
    circle_circle(x3, y, e, p.bottom_x, p.bottom_y, e, 1, p.centre_x, p.centre_y);
    const double d = g.lifting_pin_circ;
    const double llc_x = p.centre_x + d * std::sin(alpha);
    const double llc_y = p.centre_y + d * std::cos(alpha);
    const double llm_x = (x3 + p.bottom_x) / 2 + d * std::sin(alpha);
    const double llm_y = (y + p.bottom_y) / 2 + d * std::cos(alpha);
    line_circle(llc_x, llc_y, llm_x, llm_y, p.centre_x, p.centre_y,
                e + g.pin_to_slot - g.lifting_pin_radial, 0, p.lift_x, p.lift_y);
    p.top_x = x3;
    return g.hanger_length - std::sqrt((p.arm_x - p.lift_x) * (p.arm_x - p.lift_x) +
                                       (p.arm_y - p.lift_y) * (p.arm_y - p.lift_y));
  }

  // The secant from x1 and x2; false when it does not converge.
  bool secant(double x1, double x2, double tol, int max_iter, double& root) {
    const double f1 = hanger_residual(x1);
    const double f2 = hanger_residual(x2);
    double latest = x2, f_latest = f2, previous = x1, f_previous = f1;
    if (std::fabs(f1) < std::fabs(f2)) {
      latest = x1;
      f_latest = f1;
      previous = x2;
      f_previous = f2;
    }
    for (int i = 0; i <= max_iter; ++i) {
      const double dx = (previous - latest) * f_latest / (f_latest - f_previous);
      previous = latest;
      f_previous = f_latest;
      latest = latest + dx;
      f_latest = hanger_residual(latest);
      if (std::fabs(dx) < tol || f_latest == 0) {
        root = latest;
        return true;
      }
    }
    return false;
  }

  // Position i; false when the search fails or gives no finite answer.
  bool solve(int i, int direction) {
    if (g.rocker_type == 0) {
      g.rocker_type = 1;
      g.rocker_ratio = 1.0;
    }
    const double theta = direction * (pi / 90) * i;
    const double s = g.admission * g.rocker_type == 1 ? 1.0 : -1.0;
    const double L = g.conrod_length;
    const double cpx = s * g.crank_radius * std::cos(theta);
    const double cpy = -s * g.crank_radius * std::sin(theta);
    p.piston = cpx + std::sqrt(L * L - cpy * cpy) - L;
    const double delta = g.advance_deg * pi / 180;
    const double t = g.ecc_throw;
    p.top_ecc_x = t * std::sin(theta + delta);
    p.top_ecc_y = t * std::cos(theta + delta);
    p.bottom_ecc_x = -t * std::sin(theta - delta);
    p.bottom_ecc_y = -t * std::cos(theta - delta);
    const double e = g.ecc_rod_length;
    const double k = g.weighshaft_dx > e ? -1.0 : 1.0;
    const double phi = lifting_arm_angle + mid_gear_angle;
    p.arm_x = g.weighshaft_dx + k * g.lifting_arm_radius * std::cos(phi);
    p.arm_y = g.weighshaft_dy - g.lifting_arm_radius * std::sin(phi);
    const double D = g.pin_spacing;
    if (!secant(-D / 2, D / 2, t / 100000, 50, p.top_y)) return false;
    double die_y = 0;
    line_circle(0, 0, e, 0, p.centre_x, p.centre_y, e + g.pin_to_slot, 0, p.die_x, die_y);
    p.valve = g.rocker_type * p.die_x;
    if (g.rocker_type == -1 || g.rocker_type == 1) p.valve *= g.rocker_ratio;
    p.link_angle = std::atan((p.top_x - p.bottom_x) / (p.top_y - p.bottom_y));
    return std::isfinite(p.valve) && std::isfinite(p.top_y);
  }
};

// 180 positions with the valve and the top pin's height of each; false
// if any position fails.
struct Sweep {
  std::array<double, crank_positions> valve{}, top_y{};
  double link_min = 0, link_max = 0;
};

bool sweep(Solver& solver, int direction, Sweep& out) {
  out.link_min = 0;
  out.link_max = 0;
  for (int i = 0; i < crank_positions; ++i) {
    if (!solver.solve(i, direction)) return false;
    out.valve[i] = solver.p.valve;
    out.top_y[i] = solver.p.top_y;
    out.link_min = std::min(out.link_min, solver.p.link_angle);
    out.link_max = std::max(out.link_max, solver.p.link_angle);
  }
  return true;
}

}  // namespace literal

// --- Baseline and core on the same gear ------------------------------------

struct Setting {
  GearModel gear;
  double mid_gear_angle;
  double arm;  // radians from mid-gear
  int16_t direction;
};

Setting setting_for(const GearModel& g, double arm_deg) {
  return {g, find_mid_gear_angle(g).angle, arm_deg * radians_per_degree,
          static_cast<int16_t>(arm_deg < 0 ? -1 : 1)};
}

SweepInput core_input(const Setting& s) {
  SweepInput in;
  in.gear = s.gear;
  in.mid_gear_angle = s.mid_gear_angle;
  in.lifting_arm_angle = s.arm;
  in.direction = s.direction;
  return in;
}

void BM_literal_baseline_sweep(benchmark::State& state, GearModel gear, double arm_deg) {
  const Setting s = setting_for(gear, arm_deg);
  literal::Solver solver{s.gear, s.mid_gear_angle, s.arm};
  literal::Sweep out;
  for (auto _ : state) {
    if (!literal::sweep(solver, s.direction, out)) state.SkipWithError("the baseline failed");
    benchmark::DoNotOptimize(out.valve.data());
    benchmark::ClobberMemory();
  }
  state.counters["residuals_per_position"] =
      static_cast<double>(solver.evaluations) /
      (static_cast<double>(state.iterations()) * crank_positions);
}

void BM_core_sweep(benchmark::State& state, GearModel gear, double arm_deg) {
  const SweepInput in = core_input(setting_for(gear, arm_deg));
  auto result = std::make_unique<SweepResult>();
  long long evaluations = 0;
  for (auto _ : state) {
    if (!sweep(in, *result)) state.SkipWithError("the core failed");
    evaluations += result->residual_evaluations;
    benchmark::DoNotOptimize(result->motion.valve_motion.data());
    benchmark::ClobberMemory();
  }
  state.counters["residuals_per_position"] =
      static_cast<double>(evaluations) /
      (static_cast<double>(state.iterations()) * crank_positions);
}

// Both in one run, alternating, each timed by the median of its sweeps:
// the ratio core / baseline as a counter.
void BM_core_over_baseline(benchmark::State& state, GearModel gear, double arm_deg) {
  const Setting s = setting_for(gear, arm_deg);
  const SweepInput in = core_input(s);
  auto result = std::make_unique<SweepResult>();
  literal::Solver solver{s.gear, s.mid_gear_angle, s.arm};
  literal::Sweep out;
  std::vector<double> core_us, baseline_us;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    for (int round = 0; round < 20; ++round) {
      const auto t0 = clock::now();
      literal::sweep(solver, s.direction, out);
      benchmark::DoNotOptimize(out.valve.data());
      const auto t1 = clock::now();
      sweep(in, *result);
      benchmark::DoNotOptimize(result->motion.valve_motion.data());
      const auto t2 = clock::now();
      baseline_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      core_us.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
  }
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double b = median(baseline_us);
  const double c = median(core_us);
  state.counters["baseline_us"] = b;
  state.counters["core_us"] = c;
  state.counters["core_over_baseline"] = c / b;
  state.counters["core_residuals_per_position"] =
      static_cast<double>(result->residual_evaluations) / crank_positions;
}

#define LW_BOTH(name, gear, arm)                                                                \
  BENCHMARK_CAPTURE(BM_literal_baseline_sweep, name, gear, arm)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(BM_core_sweep, name, gear, arm)->Unit(benchmark::kMicrosecond);             \
  BENCHMARK_CAPTURE(BM_core_over_baseline, name, gear, arm)                                     \
      ->Unit(benchmark::kMillisecond)                                                           \
      ->Iterations(5)

LW_BOTH(full_size_15deg, sample_gears::full_size(), 15.0);
LW_BOTH(model_locomotive_15deg, sample_gears::model_locomotive(), 15.0);

// --- Near the lock limit ----------------------------------------------------

// A gear of the family (the seventh, which locks when lowered some 41
// degrees) 1e-5 degree short of its lock limit, where it goes round with
// the residual's slope at the root all but zero near crank 197.7 degrees,
// and 1e-5 degree beyond it, where it cannot be put together from 197.64
// to 197.87 degrees, between two table positions: the sweeps that follow
// the gear between positions. The limit is the core's own, by bisection on
// the setting.
void BM_core_sweep_near_lock_limit(benchmark::State& state, double beyond_deg) {
  const GearModel g = gear_family::gears(7)[6].gear;
  const double mid = find_mid_gear_angle(g).angle;
  auto result = std::make_unique<SweepResult>();
  auto goes_round = [&](double arm_deg) {
    SweepInput in;
    in.gear = g;
    in.mid_gear_angle = mid;
    in.lifting_arm_angle = arm_deg * radians_per_degree;
    return sweep(in, *result);
  };
  double lo = 30, hi = 50;
  if (!goes_round(lo) || goes_round(hi)) state.SkipWithError("no lock limit between 30 and 50");
  while (hi - lo > 1e-9) (goes_round(0.5 * (lo + hi)) ? lo : hi) = 0.5 * (lo + hi);
  SweepInput in;
  in.gear = g;
  in.mid_gear_angle = mid;
  in.lifting_arm_angle =
      (beyond_deg < 0 ? lo : hi) * radians_per_degree + beyond_deg * radians_per_degree;
  long long evaluations = 0;
  for (auto _ : state) {
    sweep(in, *result);
    evaluations += result->residual_evaluations;
    benchmark::DoNotOptimize(result->motion.valve_motion.data());
    benchmark::ClobberMemory();
  }
  if (result->ok() != (beyond_deg < 0)) state.SkipWithError("not the outcome the setting is for");
  state.counters["solved_positions"] = result->solved_positions;
  state.counters["residuals_per_position"] =
      static_cast<double>(evaluations) /
      (static_cast<double>(state.iterations()) * std::max<int>(1, result->solved_positions));
}

BENCHMARK_CAPTURE(BM_core_sweep_near_lock_limit, just_short_of_it, -1e-5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_core_sweep_near_lock_limit, just_beyond_it, 1e-5)
    ->Unit(benchmark::kMicrosecond);

// --- 61 settings at once ----------------------------------------------------

// Settings -30 to +30 degrees in steps of 1 on the full-size engine, shared
// out over the threads (each with results of its own, made beforehand);
// the time is the whole table's, threads started and joined included.
void BM_61_settings_on_threads(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const GearModel g = sample_gears::full_size();
  const double mid = find_mid_gear_angle(g).angle;
  std::vector<SweepInput> inputs;
  for (int arm = -30; arm <= 30; ++arm) {
    SweepInput in;
    in.gear = g;
    in.mid_gear_angle = mid;
    in.lifting_arm_angle = arm * radians_per_degree;
    in.direction = arm < 0 ? -1 : 1;
    inputs.push_back(in);
  }
  std::vector<std::unique_ptr<SweepResult>> results;
  for (size_t i = 0; i < inputs.size(); ++i) results.push_back(std::make_unique<SweepResult>());
  for (auto _ : state) {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
      pool.emplace_back([&, t] {
        for (size_t i = static_cast<size_t>(t); i < inputs.size();
             i += static_cast<size_t>(threads))
          sweep(inputs[i], *results[i]);
      });
    }
    for (std::thread& th : pool) th.join();
    benchmark::ClobberMemory();
  }
  for (const auto& r : results) {
    if (!r->ok()) state.SkipWithError("a setting failed");
  }
  state.counters["threads"] = threads;
}

BENCHMARK(BM_61_settings_on_threads)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Arg(2)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// --- Which assembly the baseline finds --------------------------------------

// Over the family's gears at settings -30..+30 in steps of 5: a pass of the
// baseline is wrong where the core solves the gear and the baseline's top
// pin stands elsewhere at some position (the other assembly), or where the
// gear locks and the baseline still gives figures. Counted once (the
// figures do not change with the iterations).
void BM_baseline_wrong_passes(benchmark::State& state) {
  const auto family = gear_family::gears(static_cast<int>(state.range(0)));
  long long passes = 0, wrong = 0, baseline_failed = 0, locked = 0, gears_wrong = 0;
  auto result = std::make_unique<SweepResult>();
  for (auto _ : state) {
    passes = wrong = baseline_failed = locked = gears_wrong = 0;
    for (const auto& fg : family) {
      bool any_wrong = false;
      for (int arm = -30; arm <= 30; arm += 5) {
        const Setting s = setting_for(fg.gear, arm);
        ++passes;
        const bool core_ok = sweep(core_input(s), *result);
        if (!core_ok) ++locked;
        literal::Solver solver{s.gear, s.mid_gear_angle, s.arm};
        literal::Sweep out;
        if (!literal::sweep(solver, s.direction, out)) {
          ++baseline_failed;
          continue;
        }
        bool pass_wrong = !core_ok;
        for (int i = 0; core_ok && i < crank_positions; ++i) {
          if (std::fabs(out.top_y[i] - result->motion.joint_y[i][top_pin]) >
              1e-4 * fg.gear.pin_spacing)
            pass_wrong = true;
        }
        wrong += pass_wrong;
        any_wrong = any_wrong || pass_wrong;
      }
      gears_wrong += any_wrong;
    }
  }
  state.counters["passes"] = static_cast<double>(passes);
  state.counters["baseline_wrong"] = static_cast<double>(wrong);
  state.counters["baseline_wrong_share"] = static_cast<double>(wrong) / static_cast<double>(passes);
  state.counters["gears_with_a_wrong_pass"] = static_cast<double>(gears_wrong);
  state.counters["baseline_failed"] = static_cast<double>(baseline_failed);
  state.counters["core_locked"] = static_cast<double>(locked);
}

BENCHMARK(BM_baseline_wrong_passes)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- The program's own sweep ------------------------------------------------

// run_motion_sweep on a pass's solution, copying included, as the main loop
// runs it.
void BM_run_motion_sweep(benchmark::State& state, GearModel gear, double arm_deg) {
  PassSolution pass;
  pass.mid_gear_angle = find_mid_gear(gear);
  pass.lifting_arm_angle = arm_deg * pi / 180;
  for (auto _ : state) {
    run_motion_sweep(pass, gear, 1);
    benchmark::DoNotOptimize(pass.motion.valve_motion.data());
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
