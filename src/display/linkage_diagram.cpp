// The numbered schematic of the gear shown while the dimensions are
// reviewed. Fixed coordinates, not to scale: the same drawing every time.
#include "display/linkage_diagram.h"

#include "panels/panel.h"
#include "panels/panel_text.h"
#include "panels/screen.h"
#include "graphics/device.h"

namespace {

struct DiagramPoint {
  double u, v;
};

// A point of the gear sketch in diagram units: 150 units to the panel
// width, the crank axle at (0.1, 0.5) and the line of stroke at v = 0.5.
constexpr DiagramPoint sketch_point(double x, double y) { return {0.1 + x / 150, 0.5 + y / 150}; }

constexpr DiagramPoint crank_axle = sketch_point(0, 0);
constexpr DiagramPoint crank_pin_point = sketch_point(-10, 17.3);
constexpr DiagramPoint crosshead_point = sketch_point(118.8, 0);
constexpr DiagramPoint upper_ecc = sketch_point(8, 3);
constexpr DiagramPoint lower_ecc = sketch_point(-3.4, -9);
constexpr DiagramPoint upper_rod_pin = sketch_point(106.5, 13);
constexpr DiagramPoint lower_rod_pin = sketch_point(96, -20);
constexpr DiagramPoint link_arc_centre = sketch_point(0, 50);
constexpr DiagramPoint weighshaft_point = sketch_point(115, 50);
constexpr DiagramPoint lifting_arm_end = sketch_point(96.6, 43);
constexpr DiagramPoint lifting_pin_point = sketch_point(107, 5);

struct Pen {
  const Panel& panel;
  void move(DiagramPoint p) const { panel_move_to(panel, p.u, p.v); }
  void to(DiagramPoint p) const { panel_line_to(panel, p.u, p.v); }
  void line(DiagramPoint a, DiagramPoint b) const {
    move(a);
    to(b);
  }
  void circle(DiagramPoint p, double r) const { panel_circle(panel, p.u, p.v, r); }
  void text(DiagramPoint p, const char* s) const { panel_printf(panel, p.u, p.v, "%s", s); }
};

struct Label {
  const char* text;
  DiagramPoint at;
};

// The dimension numbers and the notes of the rocker sketches.
constexpr Label labels[] = {
    {"valve spindle", {0.2, 0.35}},
    {"gear CL", {0.05, 0.15}},
    {"valve spindle", {0.53, 0.15}},
    {"gear CL", {0.4, 0.2}},
    {"For this type: enter -1", {0.03, 0.05}},
    {"For this type: enter +1", {0.38, 0.05}},
    {"6", {0.5, 0.94}},
    {"7", {0.95, 0.7}},
    {"0", {0.3, 0.62}},
    {"1", {0.05, 0.58}},
    {"11", {0.71, 0.57}},
    {"12", {0.85, 0.67}},
    {"5", {0.75, 0.35}},
    {"2", {0.5, 0.4}},
    {"3", {0.1, 0.49}},
    {"4", {0.15, 0.57}},
    {"8", {0.79, 0.86}},
    {"9", {0.75, 0.7}},
    {"10", {0.75, 0.47}},
    {"x", {0.16, 0.3}},
    {"y", {0.16, 0.17}},
    {"x", {0.52, 0.2}},
    {"y", {0.47, 0.24}},
    {"Rocker ratio = x/y ", {0.24, 0.27}},
    {"Dimensions 5, 11 and 12 are shown as positive values", {0.1, 0.98}},
};

}  // namespace

void draw_linkage_diagram() {
  // A fresh screen and every drawing setting at its start-up value; the
  // line style goes back to the one found at the end, so whatever the pass
  // draws after the review looks the same whether or not the dimensions
  // were edited.
  const LineSettings found = get_line_settings();
  start_graphics();
  Panel diagram_panel;
  draw_linkage_sketch(diagram_panel, {0.15, 0.01, 0.7, 0.7});
  set_line_style(found.style, found.pattern, found.thickness);
}

void draw_linkage_sketch(Panel& diagram_panel, const PanelPlace& at) {
  const LineSettings found = get_line_settings();
  draw_panel(diagram_panel, at.x, at.y, at.width, at.height, light_grey, white);
  const Pen pen{diagram_panel};
  const double weighshaft_u = weighshaft_point.u;
  const double weighshaft_v = weighshaft_point.v;

  // Construction and dimension lines, dashed, in light grey.
  set_line_style(user_line, 0xFF18, norm_width);
  pen.line({0, 0.5}, {1, 0.5});
  pen.line(link_arc_centre, sketch_point(130, -18));
  panel_arc(diagram_panel, link_arc_centre.u, link_arc_centre.v, 330, 347, 0.77);
  pen.move(link_arc_centre);
  pen.to(upper_rod_pin);
  pen.to(lower_rod_pin);
  pen.to(link_arc_centre);
  pen.line(sketch_point(100.5, -22.2), sketch_point(112, -31));
  pen.line(sketch_point(112, 22), lifting_pin_point);
  pen.line(sketch_point(85, 17), lifting_pin_point);
  pen.line(crank_axle, {0.1, 0.9});
  pen.line({weighshaft_u, 0.75}, {weighshaft_u, 0.9});
  pen.line({0.1, 0.88}, {weighshaft_u, 0.88});
  pen.line({0.07 + 115.0 / 150, weighshaft_v}, {0.95, weighshaft_v});
  pen.line({0.94, weighshaft_v}, {0.94, 0.5});
  pen.line({0.15, 0.35}, {0.3, 0.35});
  pen.line({0.1, 0.21}, {0.2, 0.21});
  pen.line({0.05, 0.1}, {0.2, 0.1});
  pen.line({0.45, 0.3}, {0.55, 0.3});
  pen.line({0.43, 0.15}, {0.53, 0.15});
  pen.line({0.47, 0.1}, {0.57, 0.1});
  pen.line(link_arc_centre, {0.9, 0.5});
  pen.line({0.05, 0.44}, {0.15, 0.56});
  pen.line({0.835, 0.52}, {0.865, 0.63});
  panel_arc(diagram_panel, crank_axle.u, crank_axle.v, 20, 45, 0.05);

  // Pins and pivots, in blue.
  set_line_style(solid_line, 1, norm_width);
  set_colour(blue);
  pen.circle({0.15, 0.35}, 0.005);
  pen.circle({0.15, 0.21}, 0.008);
  pen.circle({0.15, 0.1}, 0.005);
  pen.circle({0.49, 0.15}, 0.005);
  pen.circle({0.5, 0.3}, 0.008);
  pen.circle({0.51, 0.1}, 0.005);
  pen.circle(crank_axle, 0.008);
  pen.circle(weighshaft_point, 0.008);
  pen.circle(upper_rod_pin, 0.005);
  pen.circle(lower_rod_pin, 0.005);
  pen.circle(upper_ecc, 0.005);
  pen.circle(lower_ecc, 0.005);
  pen.circle(lifting_arm_end, 0.005);
  pen.circle(lifting_pin_point, 0.005);

  // The valve spindle's rocker: dotted, on from where the last dashed line
  // ended (the arc and circles since then leave the current point alone).
  set_line_style(dotted_line, 1, norm_width);
  pen.to({0.79, 0.25});
  pen.to({0.89, 0.2});

  // The gear itself, thick.
  set_line_style(solid_line, 1, 2);
  pen.circle({0.89, 0.2}, 0.008);
  pen.circle({0.79, 0.25}, 0.005);
  pen.move(crank_axle);
  pen.to(upper_ecc);
  pen.to(upper_rod_pin);
  pen.to(lower_rod_pin);
  pen.to(lower_ecc);
  pen.to(crank_axle);
  pen.move(weighshaft_point);
  pen.to(lifting_arm_end);
  pen.to(lifting_pin_point);
  pen.line({0.15, 0.35}, {0.15, 0.1});
  pen.line({0.5, 0.3}, {0.49, 0.15});
  pen.line({0.5, 0.3}, {0.51, 0.1});

  // Crank and connecting rod, and the pointer to the rocker sketches.
  set_colour(red);
  pen.move(crank_axle);
  pen.to(crank_pin_point);
  pen.to(crosshead_point);
  pen.text({0.75, 0.05}, "IF ROCKER IS FITTED");
  pen.move({0.73, 0.02});
  pen.to({0.7, 0.03});
  pen.to({0.73, 0.04});
  pen.line({0.7, 0.03}, {0.74, 0.03});

  // Leaders and the numbers.
  set_colour(green);
  pen.line({0.837, 0.62}, {0.86, 0.61});
  pen.line(sketch_point(90, 14), sketch_point(86.5, 5));
  pen.line(sketch_point(101, -23.5), lower_rod_pin);
  for (const Label& label : labels) pen.text(label.at, label.text);
  set_line_style(found.style, found.pattern, found.thickness);
}
