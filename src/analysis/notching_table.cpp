#include "analysis/notching_table.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "analysis/link_motion.h"

struct NotchingWorkspace::Slot {
  SweepResult sweep;
};

namespace {

// The processors this process may run on (a CI runner or a taskset may
// allow fewer than the machine has), at least 1.
unsigned usable_processors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

void compute_row(const NotchingInput& input, const NotchingSetting& setting, SweepResult& work,
                 NotchingRow& row) {
  row = NotchingRow{};
  row.setting = setting;
  row.direction = crank_direction_for_setting(setting.angle_rad);
  if (!sweep_notching_setting(input, setting, work)) {
    row.lock = work.failure;
    return;
  }
  const MotionTable& m = work.motion;
  row.events = compute_valve_events(work.gear, m);
  if (const std::optional<DieTravel> travel = die_travel(work.gear, m)) row.die_slip = travel->slip();
  row.link_angle_min = work.link_angle_min;
  row.link_angle_max = work.link_angle_max;
  row.valve_travel = valve_travel(m);
  row.die_deflection = work.die_deflection;
}

}  // namespace

bool sweep_notching_setting(const NotchingInput& input, const NotchingSetting& setting, SweepResult& work) {
  SweepInput question;
  question.gear = input.gear;
  question.mid_gear_angle = input.mid_gear_angle;
  question.lifting_arm_angle = setting.angle_rad;
  question.direction = crank_direction_for_setting(setting.angle_rad);
  question.positions = crank_positions;
  if (!sweep(question, work)) return false;
  // The pass's valve reference, taken off every valve value as the results
  // file takes it off (entry 180, the copy of entry 0, the same way).
  for (double& v : work.motion.valve_motion) v -= input.equal_lead_offset;
  return true;
}

NotchingWorkspace::NotchingWorkspace(unsigned threads)
    : threads_(threads != 0 ? threads : usable_processors()) {}

NotchingWorkspace::~NotchingWorkspace() = default;

void compute_notching_table(const NotchingInput& input, std::span<const NotchingSetting> settings,
                            NotchingWorkspace& workspace, std::vector<NotchingRow>& rows) {
  rows.resize(settings.size());
  // A thread is worth starting for two sweeps or more: starting one costs
  // about as much as a sweep.
  const size_t pairs = (settings.size() + 1) / 2;
  const unsigned workers =
      static_cast<unsigned>(std::min<size_t>(workspace.threads_, std::max<size_t>(pairs, 1)));
  while (workspace.slots_.size() < workers)
    workspace.slots_.push_back(std::make_unique<NotchingWorkspace::Slot>());

  // Each worker takes the next setting not yet taken; every row is written
  // by exactly one worker, into its own place.
  std::atomic<size_t> next{0};
  auto work = [&](SweepResult& result) {
    for (size_t k = next++; k < settings.size(); k = next++) compute_row(input, settings[k], result, rows[k]);
  };
  if (workers <= 1) {
    work(workspace.slots_[0]->sweep);
    return;
  }
  // Joined however this scope is left (std::thread rather than jthread,
  // which the web build's library lacks).
  struct Helpers {
    std::vector<std::thread> threads;
    ~Helpers() {
      for (std::thread& t : threads) t.join();
    }
  };
  {
    Helpers helpers;
    helpers.threads.reserve(workers - 1);
    for (unsigned w = 1; w < workers; ++w) {
      try {
        helpers.threads.emplace_back([&, w] { work(workspace.slots_[w]->sweep); });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the ones started take the rest
      }
    }
    work(workspace.slots_[0]->sweep);
  }  // the helpers have joined: every row is written
}

NotchingRow compute_notching_row(const NotchingInput& input, const NotchingSetting& setting) {
  auto work = std::make_unique<SweepResult>();
  NotchingRow row;
  compute_row(input, setting, *work, row);
  return row;
}
