// The summary screen (menu entry 2): the valve diagram, the valve events of
// both cylinder ends and the engine's data, until any key. The events
// themselves are computed by the analysis layer (analysis/valve_events.cpp),
// so the summary and the notching table show the same figures for the same
// setting. A figure that cannot be computed is shown as a dash in its
// field's width.
#pragma once

#include <cstdint>

#include "records/engine_record.h"
#include "panels/panel.h"

// The summary's panels are program-wide, as the graph panel is
// (motion_graphs.h): the animation draws its graph frame through the summary.
extern Panel summary_title_panel;
extern Panel valve_events_panel;
extern Panel engine_data_panel;

// full 0: only the graph frame (draw_graph_frame), no key read. Otherwise
// the whole summary, one key, then the screen is cleared. Either way the
// background colour is left light grey, the graph frame's.
void show_summary(const EngineRecord& engine, int16_t full);
