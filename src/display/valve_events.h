// The summary screen: the valve diagram, the valve events of both cylinder
// ends and the engine's data. The events themselves are computed by the
// analysis layer (analysis/valve_events.h, included here for the callers of
// the event search), so the summary and the notching table show the same
// figures for the same setting.
//
// A figure that cannot be computed is shown as a dash in its field's width.
#pragma once

#include <cstdint>

#include "analysis/valve_events.h"
#include "engine/records/engine_record.h"
#include "panels/panel.h"

extern Panel summary_title_panel;
extern Panel valve_events_panel;
extern Panel engine_data_panel;

// full 0: only the graph frame, no key read. Otherwise the whole summary,
// one key, then the screen is cleared.
void show_summary(const EngineRecord& engine, int16_t full);
