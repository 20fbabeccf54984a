// The valve events of both cylinder ends, read off one revolution of a
// motion table: where the valve passes the steam and exhaust laps, the
// piston's place there as a percentage of the stroke, the leads at the dead
// centres and the largest openings. The summary screen and the notching
// table both take their figures from here, so a setting shows the same
// figures on either.
//
// Signs: w = admission x valve is the valve counted positive where it opens
// the head-end port to steam. The head-end port is open to steam while
// w > L, the crank-end port while w < -L (L the steam lap). The piston
// stands at +R (the crank radius) on the head-end dead centre and at -R on
// the crank-end one; which table position that is depends on how the crank
// is turned against the eccentrics, so the dead centres are found from the
// piston, never assumed at a fixed position.
//
// Promises:
// - Pure functions of the gear and the table they are given.
// - The event search looks only at neighbouring table positions lying
//   strictly on opposite sides of a threshold; the first such pair in crank
//   order (0..179, the last pair through entry 180) gives the event, its
//   piston displacement interpolated linearly in the valve displacement.
// - The search, the leads and the openings are defined for an admission of
//   +1 or -1 only; for any other value no slot is found and no lead or
//   opening given.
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

// Where a slot's event lies in the table: between positions `position` and
// position + 1 (the last pair through entry 180), the valve there passing
// the threshold `valve`. The event search above reads its piston
// displacements off exactly these crossings; the valve diagrams read the
// crank angle off them.
struct ValveCrossing {
  int position = 0;
  double valve = 0;  // the threshold passed: +-L or +-E
};
std::array<std::optional<ValveCrossing>, event_slot_count> find_valve_crossings(const GearModel& gear,
                                                                                const MotionTable& motion);

// The table positions of the two dead centres: where the piston stands at
// +R (head end) and at -R (crank end), to within a billionth of R. Empty
// when R is not a positive number or the table holds no such position.
struct DeadCentres {
  int head = 0;
  int crank = 0;
};
std::optional<DeadCentres> find_dead_centres(const MotionTable& motion, double crank_radius);

// Each valve value of positions 0..179 raises max when strictly greater and
// lowers min when strictly smaller (entry 180 is a copy, not a position).
void valve_extremes(const MotionTable& motion, double& max, double& min);

// The event's piston displacement as a percentage of the stroke: from the
// head-end dead centre for slots 0..3, from the crank-end one for 4..7.
// Empty for a zero crank radius or a result that is not finite.
std::optional<double> event_percent(int slot, double piston, double crank_radius);

// Every figure of the valve-events panel of the summary, and the port
// openings of the notching table.
struct ValveEventFigures {
  bool admission_valid = false;  // admission is +1 or -1
  std::array<std::optional<double>, event_slot_count> percent{};
  // How far each end's port is open to steam at that end's dead centre
  // (the table position where the piston stands at +R, or at -R, to within
  // a billionth of R): w - L at the head end, -w - L at the crank end.
  // Negative while the port is still closed there. Empty when R is not
  // positive or the table holds no such position.
  std::optional<double> head_lead, crank_lead;
  // The maximum valve opening: the valve's greatest travel past the steam
  // lap towards that end's port (the summary's figure), which may be more
  // than the port is wide, and is never below -L.
  std::optional<double> head_opening, crank_opening;
  // The port opening: the widest the port is ever uncovered to steam, from
  // 0 (never opened) to the port width; and the over-travel, how far the
  // valve runs on past full port opening (0 when it never gets there).
  // Empty for a port width that is not a positive number.
  std::optional<double> head_port_opening, crank_port_opening;
  std::optional<double> head_over_travel, crank_over_travel;

  bool operator==(const ValveEventFigures&) const = default;
};
ValveEventFigures compute_valve_events(const GearModel& gear, const MotionTable& motion);

// One cylinder end's figures in the order the notching table shows them.
enum EndFigure : int {
  end_cut_off = 0,
  end_release,      // exhaust
  end_compression,
  end_admission,    // percentages of the stroke up to here
  end_lead,
  end_port_opening,
  end_over_travel,
  end_figure_count,
};
std::array<std::optional<double>, end_figure_count> end_figures(const ValveEventFigures& f, bool head);
