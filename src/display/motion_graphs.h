// The valve diagram: valve displacement against piston displacement over
// one revolution, in the graph panel at the upper right of the screen. The
// panel is the caller's: drawing it gives it back.
//
// Both axes are scales in the engine's unit (plot_axes.h): the piston
// across from -R at the left edge (the crank-end dead centre) to +R at the
// right (the head-end dead centre), with round ticks between; the valve up,
// from its mid position in the middle, its height holding the whole travel
// and both laps, with round ticks inside. The lap lines stand where their figures lie on that
// scale, each end's in its colour of the notching plots (head end red,
// crank end black), so the curve crosses them where the valve events are:
//   - steam lap (solid): the head end's where the valve has moved the steam
//     lap towards opening the head-end port (w = +L, w being the valve
//     displacement times the admission), the crank end's at w = -L;
//   - exhaust lap (dashed): the head end's at w = -E, the crank end's at +E;
//     none for an exhaust lap of 0, as no steam-lap lines for a lap of 0;
//   - full port (dotted): the port fully open to steam, at w = +-(L + P),
//     only where that lies within the scale.
// Each line is labelled in the area where the label is clear of the curve,
// the other lines and the other labels; one that finds no room at all is
// left unlabelled rather than drawn over another.
#pragma once

#include <cstdint>

#include "display/plot_axes.h"
#include "model/gear_model.h"
#include "model/core/model_core.h"
#include "panels/panel.h"

// The graph panel at its place in the upper right of the screen, in these
// colours (as draw_panel, the outline colour stays the drawing colour).
Panel draw_graph_panel(int16_t outline_colour, int16_t fill_colour);

// A valve diagram laid out in its panel: the plot area and its two scales.
struct ValveDiagramLayout {
  Panel panel;
  PlotArea area;
  bool has_stroke = true;  // false for a crank radius that is not a positive number
  // u and v of a piston and a valve displacement, held to the area.
  double u(double piston) const { return has_stroke ? area.u(piston) : (area.u0 + area.u1) / 2; }
  double v(double valve) const { return area.v(valve); }
};

// The layout of a diagram of this motion in panel p, in the normal text's
// size (the tick labels take their room inside the panel): the piston
// scale from -R to +R, the valve scale from as far below mid position to as
// far above it as the travel over positions 0..179 and both laps reach,
// and a twentieth more. Values that are not
// finite play no part; a zero crank radius puts every piston position in
// the middle.
ValveDiagramLayout lay_out_valve_diagram(const Panel& p, const GearModel& gear, const MotionTable& motion);

// The panel in blue on cyan with its labels, scales, mid line, dead
// centres and lap lines, on a light grey background: sets the background
// colour and leaves the colour blue and the normal text set.
ValveDiagramLayout draw_graph_frame(const GearModel& gear, const MotionTable& motion);

// The curve of positions 0..179 of the motion, in the current colour; the
// step from 179 back to 0 is left open.
void plot_valve_diagram(const ValveDiagramLayout& diagram, const MotionTable& motion);
