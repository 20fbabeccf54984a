// The valve diagram: valve displacement against piston displacement over
// one revolution, in the graph panel at the upper right of the screen. The
// panel is the caller's: drawing it gives it back.
#pragma once

#include <cstdint>

#include "model/gear_model.h"
#include "model/core/model_core.h"
#include "panels/panel.h"

// The graph panel at its place in the upper right of the screen, in these
// colours (as draw_panel, the outline colour stays the drawing colour).
Panel draw_graph_panel(int16_t outline_colour, int16_t fill_colour);

// u of a piston displacement: the stroke -R..+R fills 0.1..0.9.
double graph_u(const GearModel& gear, double piston);
// The valve displacement the panel's height holds: six steam laps. A gear
// with no lap gives no such scale, so its valve's largest excursion either
// side of mid position (over positions 0..179 of the motion) is made to
// stand 0.4 of the height from the middle, about where the travel of a gear
// of ordinary proportions stands; a valve that never moves gives 0.
double valve_scale(const GearModel& gear, const MotionTable& motion);
// v of a valve displacement: 0.5 + valve / valve_scale, mid position at 0.5
// (and everything there when the scale is 0).
double graph_v(const GearModel& gear, const MotionTable& motion, double valve);

// The panel in blue on cyan with its grid and labels, on a light grey
// background: sets the background colour and leaves the colour blue.
Panel draw_graph_frame(const GearModel& gear);
// The curve of positions 0..179 of the motion in the graph panel.
void plot_valve_diagram(const Panel& graph, const GearModel& gear, const MotionTable& motion);
