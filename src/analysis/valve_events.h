// The valve events of both cylinder ends, read off one revolution of a
// motion table: where the valve passes the steam and exhaust laps, the
// piston's place there as a percentage of the stroke, the leads at the dead
// centres and the largest port openings. The summary screen and the
// notching table both take their figures from here, so a setting shows the
// same figures on either.
//
// Promises:
// - Pure functions of the gear and the table they are given.
// - The event search looks only at neighbouring table positions lying
//   strictly on opposite sides of a threshold; the first such pair in crank
//   order (0..179, the last pair through entry 180) gives the event, its
//   piston displacement interpolated linearly in the valve displacement.
// - The search and the maximum openings are defined for an admission of +1
//   or -1 only; for any other value no slot is found and no opening given.
// - A figure that cannot be computed (a crossing that does not occur, a
//   zero crank radius, a result that is not finite) is left empty.
#pragma once

#include <array>
#include <optional>

#include "model/gear_model.h"
#include "model/core/model_core.h"

constexpr int event_slot_count = 8;
// Slots 0..3 head end: compression, admission, cut-off, exhaust;
// 4..7 crank end in the same order.
enum ValveEventSlot : int {
  head_compression = 0,
  head_admission = 1,
  head_cut_off = 2,
  head_exhaust = 3,
  crank_compression = 4,
  crank_admission = 5,
  crank_cut_off = 6,
  crank_exhaust = 7,
};

// Fills the piston displacement of each slot whose crossing occurs; returns
// which slots were found (a slot not found keeps what the array held).
std::array<bool, event_slot_count> find_valve_events(const GearModel& gear, const MotionTable& motion,
                                                     std::array<double, event_slot_count>& event_piston);

// Each valve value of positions 0..179 raises max when strictly greater and
// lowers min when strictly smaller (entry 180 is a copy, not a position).
void valve_extremes(const MotionTable& motion, double& max, double& min);

// The event's piston displacement as a percentage of the stroke: from the
// head-end dead centre for slots 0..3, from the crank-end one for 4..7.
// Empty for a zero crank radius or a result that is not finite.
std::optional<double> event_percent(int slot, double piston, double crank_radius);

// Every figure of the valve-events panel of the summary.
struct ValveEventFigures {
  bool admission_valid = false;  // admission is +1 or -1
  std::array<std::optional<double>, event_slot_count> percent{};
  std::optional<double> head_lead, crank_lead;
  std::optional<double> head_opening, crank_opening;

  bool operator==(const ValveEventFigures&) const = default;
};
ValveEventFigures compute_valve_events(const GearModel& gear, const MotionTable& motion);

// One cylinder end's figures in the order the notching table shows them:
// cut-off, release (exhaust), compression, admission (percentages of the
// stroke), lead, maximum port opening.
std::array<std::optional<double>, 6> end_figures(const ValveEventFigures& f, bool head);
