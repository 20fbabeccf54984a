// The valve events of both cylinder ends, found from the motion table, and
// the summary screen that shows them with the valve diagram and the
// engine's data.
#pragma once

#include <array>
#include <cstdint>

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

// full 0: only the graph frame, no key read. Otherwise the whole summary,
// one key, then the screen is cleared.
void show_summary(const EngineRecord& engine, int16_t full);
