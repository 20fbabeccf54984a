// The notching table: one row of valve events and link figures for each
// lifting-arm setting over the reverser's range, every row from a sweep of
// its own through the model core, the sweeps run side by side on several
// threads. The valve reference is the pass's (its equal-lead offset), kept
// for every setting as the lifting-arm adjustment keeps it, so the row at
// the pass's own setting holds exactly the summary's figures.
//
// A setting at which the gear cannot be assembled gives a row that says so,
// with the crank angle where it locks; the other rows are computed all the
// same. Nothing here draws, reads keys or touches program-wide state.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "analysis/notching_settings.h"
#include "analysis/valve_events.h"
#include "model/core/model_core.h"

// What every row is computed from.
struct NotchingInput {
  GearModel gear;
  double mid_gear_angle = 0;     // radians from the horizontal, positive downwards
  double equal_lead_offset = 0;  // the valve reference, subtracted from every valve value
};

// Where a setting locks: what failed and the crank angle, as the program's
// message gives them.
using NotchingLock = SweepFailure;

struct NotchingRow {
  NotchingSetting setting;
  int16_t direction = 1;             // the crank's, as the main loop chooses it
  std::optional<NotchingLock> lock;  // set: the figures below are not computed
  ValveEventFigures events;          // the summary's figures for this setting
  std::optional<double> die_slip;    // along the slot over the revolution
  double link_angle_min = 0;         // radians, as the summary gives them
  double link_angle_max = 0;
  double valve_travel = 0;    // largest less smallest valve displacement
  double die_deflection = 0;  // on dead centres, at crank position 0

  bool assembled() const { return !lock; }
};

// The memory the sweeps work in (one sweep result per thread), kept from
// one table to the next. threads 0 means one per processor the process may
// use; a table starts no more threads than it has pairs of settings.
class NotchingWorkspace {
 public:
  explicit NotchingWorkspace(unsigned threads = 0);
  ~NotchingWorkspace();
  NotchingWorkspace(const NotchingWorkspace&) = delete;
  NotchingWorkspace& operator=(const NotchingWorkspace&) = delete;

  unsigned threads() const { return threads_; }

  struct Slot;  // one worker's sweep output

 private:
  friend void compute_notching_table(const NotchingInput&, std::span<const NotchingSetting>,
                                     NotchingWorkspace&, std::vector<NotchingRow>&);
  unsigned threads_;
  std::vector<std::unique_ptr<Slot>> slots_;
};

// One row per setting, in the settings' order (rows is resized to match).
void compute_notching_table(const NotchingInput& input, std::span<const NotchingSetting> settings,
                            NotchingWorkspace& workspace, std::vector<NotchingRow>& rows);

// The sweep of one setting as a row is made from it: from mid-gear, the
// crank turned the way the setting gives, the valve reference taken off
// every valve value. False, with work's failure saying where it locks,
// when the gear cannot be assembled there.
bool sweep_notching_setting(const NotchingInput& input, const NotchingSetting& setting, SweepResult& work);

// One row by itself, with its own sweep output (the table does the same for
// each of its settings).
NotchingRow compute_notching_row(const NotchingInput& input, const NotchingSetting& setting);
