#include "display/motion_graphs.h"

#include <cmath>

#include "display/display_text.h"
#include "panels/panel_text.h"

double graph_u(const GearModel& gear, double piston) {
  return 0.5 + scale_ratio(0.8 * piston, 2 * gear.crank_radius);
}

namespace {
// How far from mid position the largest excursion of a gear without lap is
// drawn, as a fraction of the panel's height.
constexpr double no_lap_excursion = 0.4;
}  // namespace

double valve_scale(const GearModel& gear, const MotionTable& motion) {
  if (gear.steam_lap != 0) return 6 * gear.steam_lap;
  double largest = 0;
  for (int i = 0; i < crank_positions; ++i) {
    const double excursion = std::fabs(motion.valve_motion[i]);
    if (std::isfinite(excursion) && excursion > largest) largest = excursion;
  }
  return largest / no_lap_excursion;
}

double graph_v(const GearModel& gear, const MotionTable& motion, double valve) {
  return 0.5 + scale_ratio(valve, valve_scale(gear, motion));
}

Panel draw_graph_panel(int16_t outline_colour, int16_t fill_colour) {
  Panel graph_panel;
  draw_panel(graph_panel, 0.57, 0.62, 0.4, 0.34, outline_colour, fill_colour);
  return graph_panel;
}

Panel draw_graph_frame(const GearModel& gear) {
  set_bk_colour(light_grey);
  // The outline colour stays the drawing colour: everything below is blue.
  const Panel graph_panel = draw_graph_panel(blue, cyan);

  set_user_char_size(1, 1, 3, 2);
  set_text_style(small_font, vert_dir, user_char_size);
  panel_printf(graph_panel, -0.08, 0.7, "Valve motion");
  set_text_style(small_font, horiz_dir, user_char_size);
  panel_printf(graph_panel, 0.4, -0.03, "Piston motion");
  panel_printf(graph_panel, 0.01, 0.02, "Crank end");
  panel_printf(graph_panel, 0.8, 0.02, "Head end");

  // Every tenth of the stroke; the outer two lines are the dead centres.
  for (int k = 0; k <= 10; ++k) {
    const double u = 0.1 + 0.08 * k;
    panel_move_to(graph_panel, u, 1);
    panel_line_to(graph_panel, u, 0);
  }
  panel_move_to(graph_panel, 1, 0.5);
  panel_line_to(graph_panel, 0, 0.5);

  // The steam laps either side of mid position: one sixth of the height for
  // any lap, so a lap of zero still gets its lines where every other does.
  const double L = gear.steam_lap;
  const double lap = L != 0 ? L / (6 * L) : 1.0 / 6;
  panel_move_to(graph_panel, 1, 0.5 + lap);
  panel_line_to(graph_panel, 0, 0.5 + lap);
  panel_move_to(graph_panel, 1, 0.5 - lap);
  panel_line_to(graph_panel, 0, 0.5 - lap);
  return graph_panel;
}

void plot_valve_diagram(const Panel& graph_panel, const GearModel& gear, const MotionTable& m) {
  // From position 0 round to 179; the step from 179 back to 0 is left open.
  panel_move_to(graph_panel, graph_u(gear, m.piston_motion[0]), graph_v(gear, m, m.valve_motion[0]));
  for (int i = 0; i < crank_positions; ++i)
    panel_line_to(graph_panel, graph_u(gear, m.piston_motion[i]), graph_v(gear, m, m.valve_motion[i]));
}
