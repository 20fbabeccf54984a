// The summary screen (menu entry 2): the valve diagram, the valve events of
// both cylinder ends and the engine's data, until any key. The events
// themselves are computed by the analysis layer (analysis/valve_events.cpp),
// so the summary and the notching table show the same figures for the same
// setting. A figure that cannot be computed is shown as a dash in its
// field's width.
#pragma once

#include <cstdint>

#include "display/pass_view.h"
#include "panels/panel.h"

struct SummaryPanels {
  Panel graph, title, valve_events, engine_data;
};

// The whole summary of the pass, drawn; no key is read. The background
// colour is left light grey, the graph frame's. Gives back the panels it
// drew in.
SummaryPanels draw_summary(const PassView& pass);

// full 0: only the graph frame (draw_graph_frame), no key read. Otherwise
// draw_summary, one key, then the screen is cleared.
void show_summary(const PassView& pass, int16_t full);
