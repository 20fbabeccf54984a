#include "display/motion_graphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "display/display_text.h"
#include "graphics/device.h"
#include "panels/panel_layout.h"
#include "panels/panel_text.h"

namespace {

// At most so many steps between the ticks: the labels have room for eight
// intervals across the panel and as many up it.
constexpr int max_piston_intervals = 8;
constexpr int max_valve_intervals = 8;
// Room above and below the valve's reach, as a share of it.
constexpr double valve_margin = 0.05;

// The top of the end labels ("Crank end", "Head end"), which hang from
// just above the panel's bottom edge: the piston scale's labels stand
// above them.
constexpr double end_labels_v = 0.02;

double rows_of(const Panel& p) { return static_cast<double>(screen_max_y()) * p.height; }
double columns_of(const Panel& p) { return static_cast<double>(screen_max_x()) * p.width; }

// The valve's largest excursion either side of mid position, the laps
// included, over positions 0..179 (entry 180 only repeats entry 0).
double valve_reach(const GearModel& gear, const MotionTable& motion) {
  double reach = 0;
  for (double lap : {gear.steam_lap, gear.exhaust_lap})
    if (std::isfinite(lap)) reach = std::max(reach, std::fabs(lap));
  for (int i = 0; i < crank_positions; ++i) {
    const double excursion = std::fabs(motion.valve_motion[i]);
    if (std::isfinite(excursion)) reach = std::max(reach, excursion);
  }
  return reach;
}

// A line across the area at a valve displacement.
struct LapLine {
  double valve;
  int16_t colour;
  int16_t style;  // solid, dashed or dotted
  const char* label;
};

// The laps' lines as they stand for this gear (see motion_graphs.h): each
// end's in its own colour, none for a lap of 0, the full port only where
// it lies within the valve scale.
std::vector<LapLine> lap_lines(const GearModel& gear, const PlotArea& area) {
  // The events belong to an end only for inside or outside admission; for
  // any other value the lines are drawn, but in the frame's colour.
  const bool ends_known = gear.admission == 1 || gear.admission == -1;
  const double s = gear.admission == -1 ? -1 : 1;
  const int16_t head = ends_known ? red : blue;
  const int16_t crank = ends_known ? black : blue;
  const double L = gear.steam_lap;
  const double E = gear.exhaust_lap;
  const double P = gear.port_width;
  std::vector<LapLine> lines;
  auto add_pair = [&](double w, int16_t style, const char* label) {
    // w: where the head end's line stands, counted towards opening its port.
    if (!std::isfinite(w) || w == 0) return;
    lines.push_back({s * w, head, style, label});
    lines.push_back({-s * w, crank, style, label});
  };
  add_pair(L, solid_line, "steam lap");
  add_pair(-E, dashed_line, "exhaust lap");
  const double full = L + P;
  const double in_view = area.y_span ? area.y_span->hi : area.y.last();
  if (P > 0 && std::fabs(full) <= in_view) add_pair(full, dotted_line, "full port");
  return lines;
}

// A box in pixels of the panel, x across from its left edge and y up from
// its bottom edge.
struct Box {
  double x0, y0, x1, y1;
  bool meets(const Box& b) const { return x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1; }
};

struct Point2 {
  double x, y;
};

// Whether the segment a-b passes through the box (Liang and Barsky's
// clipping of the segment to the box).
bool segment_meets(Point2 a, Point2 b, const Box& r) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const std::array<double, 4> p{-dx, dx, -dy, dy};
  const std::array<double, 4> q{a.x - r.x0, r.x1 - a.x, a.y - r.y0, r.y1 - a.y};
  for (size_t k = 0; k < p.size(); ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

// Where along its line a label is tried, from the area's left end (0) to
// its right (1): the ends first, where the curve stands at the dead
// centres, then the middle of the stroke, inside the curve, then between.
constexpr std::array<double, 9> along{0, 1, 0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875};

// Places each line's label in the area: beside its line, on the side away
// from mid position or towards it, at the first place along it that is
// clear of the curve, the other lines and the labels already placed;
// failing that, the first clear of the lines and labels (the curve, drawn
// later, then stands over it); failing that, none.
void label_lap_lines(const ValveDiagramLayout& d, const std::vector<LapLine>& lines, const MotionTable& motion) {
  const Panel& p = d.panel;
  const PlotArea& a = d.area;
  const double cols = columns_of(p);
  const double rows = rows_of(p);
  if (!(cols > 0) || !(rows > 0)) return;
  const double gap = layout_px(2);
  const Box inside{a.u0 * cols + gap, a.v0 * rows + gap / 2, a.u1 * cols - gap, a.v1 * rows};

  std::vector<Point2> curve;
  for (int i = 0; i < crank_positions; ++i)
    curve.push_back({d.u(motion.piston_motion[i]) * cols, d.v(motion.valve_motion[i]) * rows});
  auto meets_curve = [&](const Box& b) {
    for (size_t i = 1; i < curve.size(); ++i)
      if (segment_meets(curve[i - 1], curve[i], b)) return true;
    return false;
  };
  std::vector<double> line_rows{d.v(0) * rows};  // the mid line
  for (const LapLine& l : lines) line_rows.push_back(d.v(l.valve) * rows);
  std::vector<Box> placed;
  auto clear_of_lines_and_labels = [&](const Box& b) {
    if (b.x0 < inside.x0 || b.x1 > inside.x1 || b.y0 < inside.y0 || b.y1 > inside.y1) return false;
    for (double y : line_rows)
      if (y >= b.y0 - 1 && y <= b.y1 + 1) return false;
    for (const Box& other : placed)
      if (b.meets(Box{other.x0 - gap, other.y0 - 1, other.x1 + gap, other.y1 + 1})) return false;
    return true;
  };

  for (const LapLine& l : lines) {
    const double width = text_width(l.label);
    const double height = text_height(l.label);
    const double y = d.v(l.valve) * rows;
    const bool above_mid = l.valve > 0;
    // Along the line: its two ends first, then the middle, then between.
    const double first_x = inside.x0 + gap;
    const double last_x = inside.x1 - gap - width;
    std::vector<Box> candidates;
    for (const bool away : {true, false}) {
      const bool above = away == above_mid;
      const double y0 = above ? y + gap : y - gap - height;
      for (const double f : along)
        candidates.push_back(Box{first_x + f * (last_x - first_x), y0, first_x + f * (last_x - first_x) + width,
                                 y0 + height});
    }
    const Box* chosen = nullptr;
    for (const Box& b : candidates)
      if (clear_of_lines_and_labels(b) && !meets_curve(b)) {
        chosen = &b;
        break;
      }
    for (size_t k = 0; chosen == nullptr && k < candidates.size(); ++k)
      if (clear_of_lines_and_labels(candidates[k])) chosen = &candidates[k];
    if (chosen == nullptr) continue;
    placed.push_back(*chosen);
    set_colour(l.colour);
    panel_printf(p, chosen->x0 / cols, chosen->y1 / rows, "%s", l.label);
  }
}

}  // namespace

Panel draw_graph_panel(int16_t outline_colour, int16_t fill_colour) {
  Panel graph_panel;
  draw_panel(graph_panel, 0.57, 0.62, 0.4, 0.34, outline_colour, fill_colour);
  return graph_panel;
}

ValveDiagramLayout lay_out_valve_diagram(const Panel& p, const GearModel& gear, const MotionTable& motion) {
  set_normal_text();
  ValveDiagramLayout d;
  d.panel = p;
  PlotArea& a = d.area;
  const double rows = rows_of(p);
  const double h = text_height("0");
  // The piston scale's labels between the area and the end labels; half a
  // label above the area for the valve scale's top label.
  a.v0 = rows > 0 ? end_labels_v + (h + layout_px(5)) / rows : 0.1;
  a.v1 = rows > 0 ? 1 - (h / 2 + layout_px(2)) / rows : 0.95;
  a.u0 = 0.02;
  a.u1 = 1 - panel_u_of_pixels(p, layout_px(4));
  a.v1 = std::max(a.v1, a.v0 + 0.1);

  const double R = std::fabs(gear.crank_radius);
  if (std::isfinite(R) && R > 0) {
    a.x = round_ticks_within(-R, R, max_piston_intervals);
    a.x_span = PlotArea::Span{-R, R};
  } else {
    a.x = round_ticks(0, 0, max_piston_intervals);
    d.has_stroke = false;  // every position in the middle
  }
  // The height holds the travel and the laps with a little room, so the
  // curve fills it; a valve that never moves, with no lap, gets round
  // ticks about mid position.
  const double reach = valve_reach(gear, motion) * (1 + valve_margin);
  if (reach > 0 && std::isfinite(reach)) {
    a.y = round_ticks_within(-reach, reach, max_valve_intervals);
    a.y_span = PlotArea::Span{-reach, reach};
  } else {
    a.y = round_ticks(0, 0, max_valve_intervals);
  }
  make_room_for_tick_labels(p, a);
  return d;
}

ValveDiagramLayout draw_graph_frame(const GearModel& gear, const MotionTable& motion) {
  set_bk_colour(light_grey);
  // The outline colour stays the drawing colour: the frame is blue.
  const Panel graph_panel = draw_graph_panel(blue, cyan);

  set_user_char_size(1, 1, 3, 2);
  set_text_style(small_font, vert_dir, user_char_size);
  panel_printf(graph_panel, -0.08, 0.7, "Valve motion");
  set_text_style(small_font, horiz_dir, user_char_size);
  panel_printf(graph_panel, 0.4, -0.03, "Piston motion");
  panel_printf(graph_panel, 0.01, 0.02, "Crank end");
  panel_printf(graph_panel, 0.8, 0.02, "Head end");

  const ValveDiagramLayout d = lay_out_valve_diagram(graph_panel, gear, motion);
  const PlotArea& a = d.area;
  draw_plot_axes(graph_panel, a, light_grey, nullptr);
  // The area's left edge is the crank-end dead centre; the head end's
  // closes it on the right. Mid position across.
  panel_move_to(graph_panel, a.u1, a.v0);
  panel_line_to(graph_panel, a.u1, a.v1);
  panel_move_to(graph_panel, a.u0, d.v(0));
  panel_line_to(graph_panel, a.u1, d.v(0));

  const std::vector<LapLine> lines = lap_lines(gear, a);
  for (const LapLine& l : lines) {
    set_colour(l.colour);
    set_line_style(l.style, 1, norm_width);
    panel_move_to(graph_panel, a.u0, d.v(l.valve));
    panel_line_to(graph_panel, a.u1, d.v(l.valve));
  }
  set_line_style(solid_line, 1, norm_width);
  label_lap_lines(d, lines, motion);
  set_colour(blue);
  return d;
}

void plot_valve_diagram(const ValveDiagramLayout& d, const MotionTable& m) {
  // From position 0 round to 179; the step from 179 back to 0 is left open.
  panel_move_to(d.panel, d.u(m.piston_motion[0]), d.v(m.valve_motion[0]));
  for (int i = 0; i < crank_positions; ++i) panel_line_to(d.panel, d.u(m.piston_motion[i]), d.v(m.valve_motion[i]));
}
