// The valve diagram: valve displacement against piston displacement over
// one revolution, in graph_panel at the upper right of the screen.
#pragma once

#include "model/gear_model.h"
#include "panels/panel.h"

extern Panel graph_panel;

// u of a piston displacement: the stroke -R..+R fills 0.1..0.9.
double graph_u(const GearModel& gear, double piston);
// v of a valve displacement: six steam laps over the panel height.
double graph_v(const GearModel& gear, double valve);

void draw_graph_frame(const GearModel& gear);
void plot_valve_diagram(const GearModel& gear);
