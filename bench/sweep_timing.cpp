// One full sweep of the 180 crank positions on the Gauge5inch sample engine,
// timed by a plain clock so the same source runs natively and, built by the
// web build, as WebAssembly under node (scripts/web.sh bench compares them).
// It prints the solution at three crank positions with every digit, so the
// two builds are seen to compute the same thing, then the median time of a
// sweep over repeated batches.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "examples/sample_engines.h"
#include "model/core/angles.h"
#include "model/core/model_core.h"

namespace {

constexpr double arm_deg = 15.0;  // a working setting, where the link swings both ways
constexpr int repetitions = 15;
constexpr double batch_seconds = 0.2;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  SweepInput input;
  input.gear = sample_engines::five_inch_gauge();
  const MidGear mid = find_mid_gear_angle(input.gear);
  if (mid.fault != AssemblyFault::none) return EXIT_FAILURE;
  input.mid_gear_angle = mid.angle;
  input.lifting_arm_angle = radians_from_degrees(arm_deg);
  input.direction = 1;
  static SweepResult result;  // held across the sweeps, as the program holds its own
  if (!sweep(input, result)) return EXIT_FAILURE;
  const MotionTable& m = result.motion;
  for (const int i : {0, 45, 135}) {
    std::printf("crank %3d deg: piston %.17g valve %.17g\n", 2 * i, m.piston_motion[i], m.valve_motion[i]);
  }

  // As many sweeps per batch as fill about batch_seconds.
  int per_batch = 1;
  for (;;) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < per_batch; ++k) sweep(input, result);
    if (seconds_since(start) >= batch_seconds / 4 || per_batch >= (1 << 20)) break;
    per_batch *= 2;
  }
  per_batch *= 4;

  std::vector<double> per_sweep_us;
  for (int r = 0; r < repetitions; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < per_batch; ++k) sweep(input, result);
    per_sweep_us.push_back(seconds_since(start) * 1e6 / per_batch);
  }
  std::sort(per_sweep_us.begin(), per_sweep_us.end());
  std::printf("sweep: median %.2f us, min %.2f us, max %.2f us (%d batches of %d sweeps)\n",
              per_sweep_us[repetitions / 2], per_sweep_us.front(), per_sweep_us.back(), repetitions,
              per_batch);
  return EXIT_SUCCESS;
}
