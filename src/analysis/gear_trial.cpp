/*
 * Works a gear through the steps of a pass: mid-gear, then a sweep at the equal-lead setting for
 * the valve reference, then the table built on both. Each step needs the one before it, so the
 * trial records the first that fails and the table adapts to it. Single poses for drawing come
 * from the same sweep, without a valve reference.
 */
#include "analysis/gear_trial.h"

double equal_lead_setting_rad(double equal_lead_deg) { return radians_from_degrees(equal_lead_deg); }

void try_gear(const GearModel& gear, double equal_lead_deg, SweepResult& work, GearTrial& trial) {
  trial = GearTrial{};
  trial.input.gear = gear;

  const MidGear mid = find_mid_gear_angle(gear);
  if (mid.fault != AssemblyFault::none) {
    trial.stop = TrialStop::mid_gear;
    trial.mid_gear_fault = mid.fault;
    return;
  }
  trial.input.mid_gear_angle = mid.angle;

  SweepInput question;
  question.gear = gear;
  question.mid_gear_angle = mid.angle;
  question.lifting_arm_angle = equal_lead_setting_rad(equal_lead_deg);
  // The direction follows from the setting's sign, by the same function that serves the table's
  // locked rows and the poses.
  question.direction = crank_direction_for_setting(question.lifting_arm_angle);
  question.positions = crank_positions;
  if (!sweep(question, work)) {
    trial.stop = TrialStop::equal_leads;
    trial.reference_lock = work.failure;
    return;
  }
  trial.input.equal_lead_offset = equal_lead_offset_of(work.motion);
}

void compute_trial_table(const GearTrial& trial, std::span<const NotchingSetting> settings,
                         NotchingWorkspace& workspace, std::vector<NotchingRow>& rows) {
  if (trial.stop == TrialStop::mid_gear) {
    // Fresh rows carry no figures; only the setting, its direction and the fault are filled in, so
    // the rows still match settings index for index.
    rows.assign(settings.size(), NotchingRow{});
    for (size_t k = 0; k < settings.size(); ++k) {
      rows[k].setting = settings[k];
      rows[k].direction = crank_direction_for_setting(settings[k].angle_rad);
      rows[k].lock = SweepFailure{trial.mid_gear_fault, 0};
    }
    return;
  }
  // After an equal-lead stop the input's offset was never set, yet the sweep still yields die
  // slip, link swing and valve travel, which do not depend on it.
  compute_notching_table(trial.input, settings, workspace, rows);
  if (trial.stop != TrialStop::equal_leads) return;
  // Without a reference every valve event would be measured from nowhere:
  // they are dropped, not shown from a made-up reference.
  for (NotchingRow& row : rows)
    if (row.assembled()) row.events = ValveEventFigures{};
}

std::optional<GearPose> pose_at_setting(const GearModel& gear, double mid_gear_angle, double setting_rad,
                                        SweepResult& work) {
  SweepInput question;
  question.gear = gear;
  question.mid_gear_angle = mid_gear_angle;
  question.lifting_arm_angle = setting_rad;
  question.direction = crank_direction_for_setting(setting_rad);
  // One position is enough for a drawing, so a setting that locks only later in the revolution
  // still gives a pose.
  question.positions = 1;
  if (!sweep(question, work)) return std::nullopt;
  GearPose pose;
  pose.x = work.motion.joint_x[0];
  pose.y = work.motion.joint_y[0];
  return pose;
}
