// The valve events of both cylinder ends, found from the motion table, and
// the summary screen that shows them with the valve diagram and the
// engine's data.
//
// Promises:
// - The event search looks only at neighbouring table positions lying
//   strictly on opposite sides of a threshold; the first such pair in crank
//   order (0..179, the last pair through entry 180) gives the event, its
//   piston displacement interpolated linearly in the valve displacement.
// - The search and the maximum openings are defined for an admission of +1
//   or -1 only; for any other value no slot is found and no opening given.
// - A figure that cannot be computed (a crossing that does not occur, a
//   zero crank radius, a result that is not finite) is shown as a dash in
//   its field's width.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/records/engine_record.h"
#include "panels/panel.h"

extern Panel summary_title_panel;
extern Panel valve_events_panel;
extern Panel engine_data_panel;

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
std::array<bool, event_slot_count> find_valve_events(const GearModel& gear,
                                                     std::array<double, event_slot_count>& event_piston);
void valve_extremes(double& max, double& min);

// The event's piston displacement as a percentage of the stroke: from the
// head-end dead centre for slots 0..3, from the crank-end one for 4..7.
// Empty for a zero crank radius or a result that is not finite.
std::optional<double> event_percent(int slot, double piston, double crank_radius);

// Every figure of the valve-events panel, from the motion table and gear.
struct ValveEventFigures {
  bool admission_valid = false;  // admission is +1 or -1
  std::array<std::optional<double>, event_slot_count> percent{};
  std::optional<double> head_lead, crank_lead;
  std::optional<double> head_opening, crank_opening;
};
ValveEventFigures compute_valve_events(const GearModel& gear);

// full 0: only the graph frame, no key read. Otherwise the whole summary,
// one key, then the screen is cleared.
void show_summary(const EngineRecord& engine, int16_t full);
