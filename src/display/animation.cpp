#include "display/animation.h"

#include "display/display_text.h"
#include "display/motion_graphs.h"
#include "model/core/angles.h"
#include "panels/panel_text.h"
#include "platform/keyboard.h"

namespace {

constexpr double origin_u = 0.15;  // the crank axle in linkage_panel
constexpr double origin_v = 0.5;   // the line of stroke

// The linkage scale: 2.2 rod lengths across the panel, 0.6 of that up.
PanelPoint linkage_point(const GearModel& gear, double x, double y) {
  const double across = 2.2 * gear.ecc_rod_length;
  return {origin_u + scale_ratio(x, across), origin_v + scale_ratio(y, 0.6 * across)};
}

PanelPoint joint(const GearModel& gear, const MotionTable& m, int position, Joint j) {
  return linkage_point(gear, m.joint_x[position][j], m.joint_y[position][j]);
}

LinkagePicture picture_of(const GearModel& gear, const MotionTable& m, int position) {
  LinkagePicture p;
  p.top_ecc = joint(gear, m, position, top_ecc);
  p.bottom_ecc = joint(gear, m, position, bottom_ecc);
  p.top_pin = joint(gear, m, position, top_pin);
  p.bottom_pin = joint(gear, m, position, bottom_pin);
  p.lifting_pin = joint(gear, m, position, lifting_pin);
  p.arm_pin = joint(gear, m, position, arm_pin);
  p.weighshaft = joint(gear, m, position, weighshaft);
  p.crank_pin = joint(gear, m, position, crank_pin);
  p.crosshead = joint(gear, m, position, crosshead);
  p.die_u = linkage_point(gear, m.joint_x[position][die], 0).u;
  return p;
}

void line_to(const Panel& panel, PanelPoint p) { panel_line_to(panel, p.u, p.v); }
void move_to(const Panel& panel, PanelPoint p) { panel_move_to(panel, p.u, p.v); }

void marker(const Panel& panel, double u, double half_height) {
  panel_move_to(panel, u, origin_v + half_height);
  panel_line_to(panel, u, origin_v - half_height);
}

// The five elements of the linkage. colour_eccentrics draws the eccentrics,
// rods, link, lifting arm, hanger and die marker; colour_crank the crank,
// connecting rod and crosshead marker. The erase passes the fill colour for
// both.
void draw_linkage(const Panel& panel, const LinkagePicture& p, double marker_half, int16_t colour_eccentrics,
                  int16_t colour_crank) {
  const PanelPoint axle{origin_u, origin_v};
  set_colour(colour_eccentrics);
  move_to(panel, axle);
  line_to(panel, p.top_ecc);
  line_to(panel, p.top_pin);
  line_to(panel, p.bottom_pin);
  line_to(panel, p.bottom_ecc);
  line_to(panel, axle);
  move_to(panel, p.weighshaft);
  line_to(panel, p.arm_pin);
  line_to(panel, p.lifting_pin);
  marker(panel, p.die_u, marker_half);

  set_colour(colour_crank);
  move_to(panel, axle);
  line_to(panel, p.crank_pin);
  line_to(panel, p.crosshead);
  marker(panel, p.crosshead.u, marker_half);
}

void draw_ports(AnimationState& s, int16_t admission) {
  if (admission == -1) {
    // Slide valve: two steam ports with the exhaust port between them.
    draw_panel(s.port_panel, 0.1, 0.62, 0.35, 0.34, dark_grey, dark_grey);
    panel_bar(s.port_panel, 0, 0, 4.0 / 14, 0.4, cyan);
    panel_bar(s.port_panel, 5.0 / 14, 0, 1.0 / 14, 0.4, cyan);
    panel_bar(s.port_panel, 8.0 / 14, 0, 1.0 / 14, 0.4, cyan);
    panel_bar(s.port_panel, 10.0 / 14, 0, 4.0 / 14, 0.4, cyan);
  } else if (admission == 1) {
    // Piston valve: the liner above and below, steam space in the middle.
    draw_panel(s.port_panel, 0.1, 0.62, 0.35, 0.34, dark_grey, dark_grey);
    for (double v : {0.0, 0.7}) {
      panel_bar(s.port_panel, 0, v, 3.0 / 14, 0.3, cyan);
      panel_bar(s.port_panel, 4.0 / 14, v, 2.0 / 14, 0.3, cyan);
      panel_bar(s.port_panel, 8.0 / 14, v, 2.0 / 14, 0.3, cyan);
      panel_bar(s.port_panel, 11.0 / 14, v, 3.0 / 14, 0.3, cyan);
    }
  }
}

void draw_valve(const AnimationState& s, const GearModel& gear, double valve) {
  const double P = gear.port_width;
  const double L = gear.steam_lap;
  const double z = 0.5 + scale_ratio(valve, 14 * P);
  const double W = s.valve_face_width;
  if (gear.admission == -1) {
    panel_bar(s.port_panel, 0, 0.4, 1, 0.6, dark_grey);
    panel_bar(s.port_panel, z - W / 2, 0.4, W, 0.1, yellow);
    panel_bar(s.port_panel, z - 3.0 / 14, 0.5, 6.0 / 14, 0.1, yellow);
    panel_bar(s.port_panel, z - 2.0 / 14, 0.4, 4.0 / 14, 0.1, dark_grey);
  } else if (gear.admission == 1) {
    const double lap = scale_ratio(L, 14 * P);
    const double laps = scale_ratio(2 * L, 14 * P);
    panel_bar(s.port_panel, 0, 0.3, 1, 0.4, dark_grey);
    panel_bar(s.port_panel, z - W / 2, 0.3, W, 0.4, yellow);
    panel_bar(s.port_panel, z - 3.0 / 14 + lap, 0.3, 6.0 / 14 - laps, 0.1, dark_grey);
    panel_bar(s.port_panel, z - 3.0 / 14 + lap, 0.6, 6.0 / 14 - laps, 0.1, dark_grey);
  }
}

}  // namespace

AnimationState start_animation(const EngineRecord& engine, PassSolution& pass) {
  const GearModel& gear = engine.gear;
  AnimationState s;
  // Outside admission: the face covers both steam ports plus the lap at
  // each outer edge; inside: a fixed width over the two ports.
  s.valve_face_width =
      gear.admission == -1 ? scale_ratio(2 * gear.steam_lap, 14 * gear.port_width) + 6.0 / 14 : 8.0 / 14;

  draw_graph_panel(blue, cyan);
  s.graph = draw_graph_frame(gear, pass.motion);
  s.graph_panel = s.graph.panel;
  draw_ports(s, gear.admission);
  draw_panel(s.linkage_panel, 0.1, 0.02, 0.8, 0.55, red, red);
  pass.crank_index = 1;
  return s;
}

void draw_animation_frame(const EngineRecord& engine, PassSolution& pass, AnimationState& s) {
  const GearModel& gear = engine.gear;
  const MotionTable& m = pass.motion;
  // crank_index is the pass's, which others may set; a frame only ever
  // shows 1..179.
  int i = pass.crank_index;
  if (i < 1 || i >= crank_positions) i = 1;

  // The valve diagram grows by one segment.
  set_colour(yellow);
  panel_move_to(s.graph_panel, s.graph.u(m.piston_motion[i - 1]), s.graph.v(m.valve_motion[i - 1]));
  panel_line_to(s.graph_panel, s.graph.u(m.piston_motion[i]), s.graph.v(m.valve_motion[i]));

  draw_panel(s.readout_panel, 0.12, 0.5, 0.3, 0.05, white, dark_grey);
  panel_printf(s.readout_panel, 0.1, 0.7, "valve %5.3f  piston %5.3f", m.valve_motion[i], m.piston_motion[i]);

  draw_panel(s.key_help_panel, 0.68, 0.45, 0.2, 0.1, white, dark_grey);
  set_colour(white);
  panel_printf(s.key_help_panel, 0.1, 0.8, "SPACEBAR TO MOVE");
  panel_printf(s.key_help_panel, 0.1, 0.4, "KEY 'M' FOR MENU");

  draw_panel(s.engine_line_panel, 0.2, 0.03, 0.6, 0.05, white, cyan);
  panel_printf(s.engine_line_panel, 0.02, 0.7, "Engine: %-20s -  Lifting arm at %3.1f deg.",
               record_name(engine).c_str(), degrees_from_radians(pass.lifting_arm_angle));

  draw_valve(s, gear, m.valve_motion[i]);

  // Drawn before the erase, so it shows gaps where the last linkage crossed.
  set_line_style(user_line, 0xFF18, norm_width);
  panel_move_to(s.linkage_panel, 0, 0.5);
  panel_line_to(s.linkage_panel, 1, 0.5);
  set_line_style(solid_line, 1, norm_width);

  const double marker_half = scale_ratio(gear.crank_radius, 0.6 * 2.2 * gear.ecc_rod_length);
  if (s.has_previous) draw_linkage(s.linkage_panel, s.previous, marker_half, red, red);
  s.previous = picture_of(gear, m, i);
  s.has_previous = true;
  draw_linkage(s.linkage_panel, s.previous, marker_half, yellow, white);

  if (i == crank_positions - 1) {
    // The curve starts again before the finished one can be seen whole.
    draw_graph_panel(red, light_grey);
    pass.crank_index = 1;
    s.graph = draw_graph_frame(gear, m);
    s.graph_panel = s.graph.panel;
  } else {
    pass.crank_index = static_cast<int16_t>(i + 1);
  }
}

void run_animation(const EngineRecord& engine, PassSolution& pass) {
  AnimationState state = start_animation(engine, pass);
  for (;;) {
    draw_animation_frame(engine, pass, state);
    const int key = getch();
    if (key == 'M' || key == 'm') {
      clear_viewport();
      return;
    }
  }
}
