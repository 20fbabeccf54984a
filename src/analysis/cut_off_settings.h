// Settings by cut-off: the lifting-arm settings at which the mean of the
// head-end and crank-end cut-offs is 15, 20, ..., 75 % of the stroke, in
// forward gear (settings 0 and above) and in back gear (below 0), so two
// designs can be compared notch for notch rather than at the same arm angle
// (a changed gear moves its own mid-gear, and the same arm setting then
// stands at another notch).
//
// How a setting is found
// - The range's side of each gear is scanned outward from mid-gear every
//   quarter degree (forward from the range's first setting at or above 0 to
//   its last; back from just below 0 to its first), each scan setting a
//   notching row. The reachable part ends at the first setting that locks.
// - A target is bracketed between two neighbouring scan settings whose mean
//   cut-offs lie on either side of it. No bracket: the row says why (the
//   cut-off is past the target already at the setting nearest mid-gear, or
//   short of it at the range's end, or the gear locks first). More than one
//   bracket: the cut-off does not rise steadily through the target and the
//   row refuses rather than pick one.
// - Inside its bracket the setting is found by a safeguarded regula falsi
//   (Illinois). A setting is returned only when its own row's mean cut-off
//   lies within cut_off_tolerance_pct of the target; a bracket that closes
//   without one (the cut-off jumps across the target) says so.
// - Every probe is a notching row computed exactly as the notching table
//   computes it (the same model-core sweep from mid-gear, the input's valve
//   reference kept); the probes of all the targets are computed together,
//   a batch per step of the search, on the notching workspace's threads.
//
// Nothing here draws, reads keys or touches program-wide state. The figures
// used are the cut-offs only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/figures_of_merit.h"
#include "analysis/notching_settings.h"
#include "analysis/notching_table.h"

// The targets, % of the stroke: the working range in steps of 5.
constexpr std::array<double, 13> cut_off_targets_pct = {15, 20, 25, 30, 35, 40, 45,
                                                        50, 55, 60, 65, 70, 75};
// A found setting's mean cut-off is this close to its target or better
// (percentage points of the stroke).
constexpr double cut_off_tolerance_pct = 0.01;
// The scan's spacing, degrees: the brackets are at most this wide.
constexpr double cut_off_scan_step_deg = 0.25;
// Back gear begins just below mid-gear: its scan starts this many degrees
// below 0, the crank already turning backwards.
constexpr double back_gear_edge_deg = 1e-6;

// The mean of the head-end and crank-end cut-offs of a row, % of the stroke;
// empty when the row locks or either cut-off was not found.
std::optional<double> mean_cut_off(const NotchingRow& row);

// Why a target has no setting.
enum class CutOffMiss {
  none,            // found
  no_settings,     // the range holds no setting of this gear
  locks_at_start,  // the gear locks at the range's setting nearest mid-gear
  already_past,    // the cut-off is past the target nearest mid-gear already
  short_of_it,     // the cut-off stays short of it to the range's end
  locks_first,     // the gear locks farther out before the cut-off reaches it
  not_steady,      // the cut-off passes the target more than once
  jumps,           // the cut-off jumps across the target: no setting gives it
  probe_fails,     // a setting inside the bracket locks or has no cut-off
};

struct CutOffRow {
  double target_pct = 0;
  int16_t direction = 1;           // the gear: +1 forward, -1 back
  std::optional<NotchingRow> row;  // found: the row at the setting found, in its column
  CutOffMiss miss = CutOffMiss::none;
  std::string why;                 // not found: a sentence for the user ("not reached: ...")

  bool found() const { return row.has_value(); }
};

struct CutOffSettings {
  NotchingRange range;  // the range searched (its step plays no part)
  // One row per target, in the targets' order.
  std::vector<CutOffRow> forward;
  std::vector<CutOffRow> back;
  // The scan's rows, from mid-gear outward; they stop after the first
  // setting that locks. The cut-off-difference curve is drawn from them.
  std::vector<NotchingRow> forward_scan;
  std::vector<NotchingRow> back_scan;
};

// The rows of a batch of settings, one per setting in their order.
using NotchingRowBatch = std::function<void(std::span<const NotchingSetting>, std::vector<NotchingRow>&)>;

// The search on rows from any source (the scan and every probe come from
// evaluate); compute_cut_off_settings gives it the notching table's rows.
// The range must have no fault (notching_range_fault).
void find_cut_off_settings(const NotchingRowBatch& evaluate, const NotchingRange& range,
                           CutOffSettings& out);

// The settings by cut-off of a gear with its mid-gear and valve reference
// (a trial that found both), over the range's settings.
void compute_cut_off_settings(const NotchingInput& input, const NotchingRange& range,
                              NotchingWorkspace& workspace, CutOffSettings& out);

// The found rows in order, forward gear then back gear.
std::vector<NotchingRow> found_rows(const CutOffSettings& settings);

// The figures of merit of the found rows: every one counts as a working
// setting, its target being one of the working range's (a row found for
// 15 % may lie a hair under it).
FiguresOfMerit cut_off_figures_of_merit(const CutOffSettings& settings);

// The curve a designer reads to judge equal cut-offs: the head-end less the
// crank-end cut-off against the mean of the two, for each scan setting that
// assembles with both cut-offs, from mid-gear outward.
struct CutOffDifferencePoint {
  double mean_pct = 0;
  double difference_pct = 0;  // head less crank, percentage points (signed)
  double setting_deg = 0;
  bool joined = true;         // false: a setting without the figures lies between it and the point before
};
struct CutOffDifferenceCurve {
  std::vector<CutOffDifferencePoint> forward;
  std::vector<CutOffDifferencePoint> back;
};
CutOffDifferenceCurve cut_off_difference_curve(const CutOffSettings& settings);
