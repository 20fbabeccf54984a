// A trial of a changed gear: the pass's computation made again for it, as a
// new pass at the same settings would make it, so a trial on the what-if
// screen shows the figures that running the whole pass with the changed
// dimension would give.
//
//   the gear's own mid-gear angle          (the pass finds it first)
//   the valve reference for equal leads    (a sweep at the equal-lead setting)
//   the notching table                     (every setting, that reference kept)
//
// A gear that cannot be put together is a value here, never an ending: a
// trial says where it stopped (at mid-gear, or at the equal-lead setting
// with the crank angle where it locks), and its table still says for every
// setting what it can. Nothing here draws, reads keys or touches
// program-wide state.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "analysis/notching_table.h"
#include "model/core/model_core.h"

// Where a trial stopped.
enum class TrialStop {
  none,         // mid-gear and the valve reference were both found
  mid_gear,     // the gear cannot be set at mid-gear: nothing is measured from it
  equal_leads,  // it locks at the equal-lead setting: no valve reference
};

struct GearTrial {
  NotchingInput input;  // the gear, its mid-gear angle, its equal-lead reference
  TrialStop stop = TrialStop::none;
  AssemblyFault mid_gear_fault = AssemblyFault::none;  // stop mid_gear: what failed
  SweepFailure reference_lock;                         // stop equal_leads: where the equal-lead sweep locked

  bool ok() const { return stop == TrialStop::none; }
};

// The equal-lead setting in radians as the pass holds it after the angle was
// typed in degrees: the prompt's own conversion.
double equal_lead_setting_rad(double equal_lead_deg);

// Mid-gear and the valve reference of gear, with equal leads at
// equal_lead_deg (degrees from mid-gear, as typed at the pass's prompt).
// work holds the reference sweep.
void try_gear(const GearModel& gear, double equal_lead_deg, SweepResult& work, GearTrial& trial);

// The table of a trial, one row per setting:
// - a trial that found both: the notching table with its reference;
// - stopped at mid-gear: every row locked with the mid-gear fault (at crank
//   angle 0: no setting can be reached);
// - stopped at the equal-lead setting: every setting swept, so each row
//   that locks says where; a row that assembles keeps the figures that do
//   not depend on the valve's reference (die slip, link swing, valve travel)
//   and has no valve events.
void compute_trial_table(const GearTrial& trial, std::span<const NotchingSetting> settings,
                         NotchingWorkspace& workspace, std::vector<NotchingRow>& rows);

// The joints of the gear at crank position 0 of a setting, for a drawing.
struct GearPose {
  std::array<double, joint_count> x{};
  std::array<double, joint_count> y{};
};
// Empty when the gear cannot be brought to that setting's first position.
std::optional<GearPose> pose_at_setting(const GearModel& gear, double mid_gear_angle, double setting_rad,
                                        SweepResult& work);
