#include "display/motion_graphs.h"
#include "display/valve_events.h"

// The panels of the summary and the graph are program-wide: the animation
// draws the graph frame through the summary, and both read graph_panel.
Panel graph_panel;
Panel summary_title_panel;
Panel valve_events_panel;
Panel engine_data_panel;
