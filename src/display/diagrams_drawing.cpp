// Drawing the valve diagrams. Every plot is scaled through plot_axes.h
// (round ticks, a light grid, labelled guides) and every text is laid out
// with panel_layout.h, so the diagrams read as the notching table's plots
// do and keep their texts in their panels at any size.
#include "display/diagrams_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/display_text.h"
#include "display/key_lines.h"
#include "display/figure_text.h"
#include "display/notching_drawing.h"
#include "display/plot_axes.h"
#include "graphics/device.h"
#include "model/core/angles.h"
#include "panels/panel_layout.h"
#include "panels/panel_text.h"

namespace {

constexpr const char* title_format = " VALVE DIAGRAMS     Engine: %s";
constexpr const char* polar_title = "Polar valve diagram: the valve from mid position along the crank";
constexpr const char* laps_format = "L steam lap %.3f,  E exhaust lap %.3f  (the engine's unit)";
constexpr const char* turning_format = "%.1f deg: the crank turns %s, the cylinder to the right";
constexpr const char* harmonic_format = "faint: first harmonic, half travel %.3f, advance %.1f deg";
constexpr const char* locked_picked_format = "%.1f deg cannot be assembled: no events to mark";
constexpr const char* ellipse_title = "Valve ellipses (engine's unit), head end right";
constexpr const char* ports_title = "Port opening to steam against the crank angle";
constexpr const char* port_end_format = "%s end  (dead centre at crank %d)";
constexpr const char* port_width_format = "port width %.3f";
constexpr const char* locks_format = "cannot be assembled: it locks at crank angle %d deg";
constexpr const char* no_setting_text = "No setting to draw";
constexpr const char* no_openings_text = "No opening to draw: admission is not 1 or -1, or no port width";

// The events as the labels name them, slot by slot.
constexpr std::array<const char*, event_slot_count> event_names{
    "head comp.", "head adm.", "head cut-off", "head release",
    "crank comp.", "crank adm.", "crank cut-off", "crank release",
};

constexpr KeyLine key_lines[] = {
    {"Up  Dn", "pick a setting in the list"},
    {"Lt  Rt", "move it along the table"},
    {"+  -", "add a setting / drop it"},
    {"H", "harmonic circles on / off"},
    {"M  or  Esc", "back to the notching table"},
};

// The events table's columns by the right edge of their figures, in pixels
// of the panel at 640 across (384), taken as fractions of its width.
constexpr double events_px = 384;
constexpr double setting_right_px = 44;
// An end's four columns (adm., cut-off, release, comp.) from its group's left edge.
constexpr std::array<double, 4> event_columns_px{38, 78, 120, 158};
constexpr double head_group_px = 50;
constexpr double crank_group_px = 214;
constexpr double group_width_px = 158;
constexpr std::array<const char*, 4> event_headings{"Adm.", "Cut-off", "Release", "Comp."};
// The slots of one end in the table's column order.
constexpr std::array<int, 4> head_columns{head_admission, head_cut_off, head_exhaust, head_compression};
constexpr std::array<int, 4> crank_columns{crank_admission, crank_cut_off, crank_exhaust, crank_compression};

double px(double at_640) { return at_640 / events_px; }

// A v distance of so many pixels in the panel (0 for a panel of no height).
double v_of_pixels(const Panel& p, double pixels) {
  const double rows = static_cast<double>(screen_max_y()) * p.height;
  return rows > 0 ? pixels / rows : 0;
}

double panel_columns(const Panel& p) { return static_cast<double>(screen_max_x()) * p.width; }
double panel_rows(const Panel& p) { return static_cast<double>(screen_max_y()) * p.height; }

std::string formatted(const char* format, double value) { return format_figure(format, value); }

const ValveDiagram* picked_diagram(const DiagramCurves& c) {
  if (!c.picked || *c.picked >= c.diagrams.size()) return nullptr;
  return &c.diagrams[*c.picked];
}

// The laps of the gear the diagrams are of (every diagram is of the same
// gear); the first that assembles has them.
const ValveDiagram* any_assembled(const DiagramCurves& c) {
  for (const ValveDiagram& d : c.diagrams)
    if (d.assembled()) return &d;
  return nullptr;
}

// The drawing order: every setting, the picked one last so it lies on top.
std::vector<size_t> drawing_order(const DiagramCurves& c) {
  std::vector<size_t> order;
  for (size_t k = 0; k < c.diagrams.size(); ++k)
    if (!c.picked || k != *c.picked) order.push_back(k);
  if (picked_diagram(c) != nullptr) order.push_back(*c.picked);
  return order;
}

int16_t colour_of(const DiagramCurves& c, size_t k) { return k < c.colours.size() ? c.colours[k] : int16_t{black}; }

// A length that can be drawn: finite, and 0 for anything else.
double drawable(double length) { return std::isfinite(length) ? std::fabs(length) : 0; }

// The widest of the texts, in pixels.
int widest_of(const std::vector<std::string>& texts) {
  int w = 0;
  for (const std::string& t : texts) w = std::max(w, text_width(t.c_str()));
  return w;
}

// A small circle at a point, a few pixels across at any size.
void dot(const Panel& p, double u, double v) { panel_circle(p, u, v, panel_u_of_pixels(p, layout_px(1.5))); }

// --- the polar diagram -------------------------------------------------------

// One event's label: three lines beside the diagram, joined to its mark.
struct EventLabel {
  double mark_u = 0, mark_v = 0;
  bool right = true;
  double top = 0;  // v of its first line's top, once placed
  std::array<std::string, 3> lines;
};

std::vector<EventLabel> event_labels(const ValveDiagram& d) {
  std::vector<EventLabel> labels;
  for (int j = 0; j < event_slot_count; ++j) {
    if (!d.crossings[j]) continue;
    const PolarCrossing& x = *d.crossings[j];
    EventLabel l;
    l.right = std::cos(radians_from_degrees(x.ray_deg)) >= 0;
    l.lines[0] = event_names[static_cast<size_t>(j)];
    l.lines[1] = formatted("%.1f deg", x.crank_deg);
    l.lines[2] = format_figure("%.2f %%", d.events.percent[static_cast<size_t>(j)]);
    labels.push_back(l);
  }
  return labels;
}

// The labels of one side stacked in the order of their marks, each as near
// its mark's height as the others let it be, all between top and bottom.
void stack_labels(std::vector<EventLabel*>& side, double height, double gap, double top, double bottom) {
  std::sort(side.begin(), side.end(), [](const EventLabel* a, const EventLabel* b) { return a->mark_v > b->mark_v; });
  for (size_t k = 0; k < side.size(); ++k) {
    double t = std::min(side[k]->mark_v + height / 2, top);
    if (k > 0) t = std::min(t, side[k - 1]->top - height - gap);
    side[k]->top = t;
  }
  for (size_t k = side.size(); k-- > 0;) {
    double lowest = bottom + height;
    if (k + 1 < side.size()) lowest = std::max(lowest, side[k + 1]->top + height + gap);
    side[k]->top = std::max(side[k]->top, std::min(lowest, top));
  }
}

// The polar point of a valve displacement along a crank direction.
struct PolarPoint {
  double x, y;
};
PolarPoint along(double length, double ray_deg) {
  const double a = radians_from_degrees(ray_deg);
  return {std::fabs(length) * std::cos(a), std::fabs(length) * std::sin(a)};
}

void polar_curve(const Panel& p, const PlotArea& a, const ValveDiagram& d) {
  panel_move_to(p, a.u(d.polar_x(0)), a.v(d.polar_y(0)));
  for (int i = 0; i < crank_positions; ++i) {
    // Where the valve passes mid position the curve goes through the centre
    // from one end's loop to the other's.
    if (d.valve[static_cast<size_t>(i)] * d.valve[static_cast<size_t>(i) + 1] < 0) panel_line_to(p, a.u(0), a.v(0));
    panel_line_to(p, a.u(d.polar_x(i + 1)), a.v(d.polar_y(i + 1)));
  }
}

}  // namespace

void draw_polar_diagram(Panel& p, const PanelPlace& at, const DiagramCurves& c) {
  draw_panel(p, at.x, at.y, at.width, at.height, blue, cyan);  // blue text and frame
  const TextLines lines = text_lines(p, 2);
  panel_printf(p, 0.02, lines.v(0), "%s", polar_title);
  const ValveDiagram* gear = any_assembled(c);
  const ValveDiagram* picked = picked_diagram(c);
  if (gear == nullptr) {
    set_colour(red);
    panel_printf(p, 0.02, lines.v(1), "%s", no_setting_text);
    return;
  }
  const double L = drawable(gear->steam_lap), E = drawable(gear->exhaust_lap);
  char text[panel_text_buffer];
  std::snprintf(text, sizeof text, laps_format, gear->steam_lap, gear->exhaust_lap);
  panel_printf(p, 0.02, lines.v(1), "%s", text);
  int line = 2;
  const bool labelled = picked != nullptr && picked->assembled();
  const bool harmonic = labelled && c.harmonic && picked->harmonic;
  if (picked != nullptr) {
    set_colour(picked->assembled() ? colour_of(c, *c.picked) : int16_t{red});
    if (picked->assembled())
      panel_printf(p, 0.02, lines.v(line++), turning_format, picked->setting.angle_deg,
                   picked->turn < 0 ? "clockwise" : "anticlockwise");
    else
      panel_printf(p, 0.02, lines.v(line++), locked_picked_format, picked->setting.angle_deg);
  }
  if (harmonic) {
    set_colour(blue);
    panel_printf(p, 0.02, lines.v(line++), harmonic_format, picked->harmonic->half_travel,
                 picked->harmonic->advance_deg);
  }
  set_colour(blue);

  // One scale for both ways, holding every curve, both circles and the
  // harmonic circles.
  double reach = std::max({diagram_extents(c.diagrams).valve, L, E});
  if (harmonic) reach = std::max(reach, drawable(picked->harmonic->half_travel));
  PlotArea a;
  a.x = round_ticks(-reach, reach, 6);
  a.y = a.x;

  // The labels' columns either side, the y ticks' labels inside the left
  // one, the square of the diagram between them as large as fits.
  std::vector<EventLabel> labels = labelled ? event_labels(*picked) : std::vector<EventLabel>{};
  std::vector<std::string> label_texts;
  for (const EventLabel& l : labels) label_texts.insert(label_texts.end(), l.lines.begin(), l.lines.end());
  const double gap_u = panel_u_of_pixels(p, layout_px(4));
  std::vector<std::string> ticks;
  for (int k = 0; k < a.y.count; ++k) ticks.push_back(tick_label(a.y, k));
  // Clear of the x ticks' labels, which stand half their width beyond the
  // square's edges.
  const double column_u =
      labels.empty() ? 0 : panel_u_of_pixels(p, widest_of(label_texts) + widest_of(ticks) / 2.0) + 2 * gap_u;
  const double ticks_u = panel_u_of_pixels(p, widest_of(ticks) + layout_px(3));
  const double text_v = v_of_pixels(p, text_height("0"));
  const double left = 0.02 + column_u + ticks_u, right = 0.98 - column_u;
  const double bottom = 0.03 + text_v + v_of_pixels(p, layout_px(3)), top = lines.v(line) - lines.pitch * 0.3;
  const double side_px = std::min((right - left) * panel_columns(p), (top - bottom) * panel_rows(p));
  if (!(side_px > 0) || !std::isfinite(side_px)) return;
  const double side_u = side_px / panel_columns(p), side_v = side_px / panel_rows(p);
  a.u0 = (left + right - side_u) / 2;
  a.u1 = a.u0 + side_u;
  a.v0 = (bottom + top - side_v) / 2;
  a.v1 = a.v0 + side_v;
  draw_plot_axes(p, a, light_grey, nullptr);

  // The line of stroke through the axle, both dead centres on it.
  const double centre_u = a.u(0), centre_v = a.v(0);
  panel_move_to(p, a.u0, centre_v);
  panel_line_to(p, a.u1, centre_v);
  const double above = v_of_pixels(p, text_height("H") + layout_px(2));
  text_right(p, a.u1 - gap_u / 2, centre_v + above, "head DC");
  panel_printf(p, a.u0 + gap_u / 2, centre_v + above, "%s", "crank DC");

  // The lap circles, named at their tops.
  for (const auto& [radius, name] : {std::pair{L, "L"}, std::pair{E, "E"}}) {
    if (!(radius > 0)) continue;
    panel_circle(p, centre_u, centre_v, a.u(radius) - centre_u);
    panel_printf(p, centre_u + gap_u / 4, a.v(radius) + above, "%s", name);
  }

  if (harmonic) {
    // An eccentric's circle through the centre for each end.
    set_colour(light_cyan);
    const HarmonicCircle& h = *picked->harmonic;
    const double r = drawable(h.half_travel) / 2;
    for (double turn : {0.0, 180.0}) {
      const PolarPoint centre = along(r, h.diameter_ray_deg + turn);
      panel_circle(p, a.u(centre.x), a.v(centre.y), a.u(r) - centre_u);
    }
  }

  for (size_t k : drawing_order(c)) {
    if (!c.diagrams[k].assembled()) continue;
    set_colour(colour_of(c, k));
    polar_curve(p, a, c.diagrams[k]);
  }

  if (labels.empty()) return;
  // Each event marked on its lap circle and named beside the diagram.
  size_t n = 0;
  for (int j = 0; j < event_slot_count; ++j) {
    if (!picked->crossings[j]) continue;
    const PolarPoint at_mark = along(picked->crossings[j]->radius, picked->crossings[j]->ray_deg);
    labels[n].mark_u = a.u(at_mark.x);
    labels[n].mark_v = a.v(at_mark.y);
    ++n;
  }
  std::vector<EventLabel*> right_side, left_side;
  for (EventLabel& l : labels) (l.right ? right_side : left_side).push_back(&l);
  const double height = 3 * lines.pitch;
  const double gap = lines.pitch * 0.8;
  for (auto* side : {&right_side, &left_side}) stack_labels(*side, height, gap, lines.v(line), 0.02);

  set_colour(colour_of(c, *c.picked));
  // Beside the square, clear of its ticks' labels.
  const double beside_u = column_u - panel_u_of_pixels(p, widest_of(label_texts)) - gap_u;
  const double right_u = a.u1 + beside_u, left_u = a.u0 - ticks_u - beside_u;
  for (const EventLabel& l : labels) {
    dot(p, l.mark_u, l.mark_v);
    const double lead_v = l.top - lines.pitch * 0.45;
    panel_move_to(p, l.mark_u, l.mark_v);
    panel_line_to(p, l.right ? right_u - gap_u / 2 : left_u + gap_u / 2, lead_v);
    for (size_t k = 0; k < l.lines.size(); ++k) {
      const double v = l.top - static_cast<double>(k) * lines.pitch;
      if (l.right)
        panel_printf(p, right_u, v, "%s", l.lines[k].c_str());
      else
        text_right(p, left_u, v, l.lines[k].c_str());
    }
  }
}

// --- the ellipses and the port openings -----------------------------------

namespace {

// The shown settings' names in their colours, on as many lines as they
// need from line `first`; returns the last line used.
int settings_legend(const Panel& p, const DiagramCurves& c, const TextLines& lines, int first) {
  constexpr double left = 0.02;
  const double gap = panel_u_of_pixels(p, layout_px(10));
  int line = first;
  double u = left;
  for (size_t k = 0; k < c.diagrams.size(); ++k) {
    const ValveDiagram& d = c.diagrams[k];
    const std::string name = formatted("%.1f deg", d.setting.angle_deg) + (d.assembled() ? "" : " locks");
    const double width = panel_u_of_pixels(p, text_width(name.c_str()));
    if (u > left && u + width > 1 - left) {
      ++line;
      u = left;
    }
    set_colour(d.assembled() ? colour_of(c, k) : int16_t{red});
    panel_printf(p, u, lines.v(line), "%s", name.c_str());
    u += width + gap;
  }
  set_colour(blue);
  return line;
}

// Guides across at each of the values, labelled from the top down; a label
// that would stand on the one above it is left out (its line stays).
void labelled_guides(const Panel& p, const PlotArea& a, std::vector<std::pair<double, std::string>> guides) {
  std::sort(guides.begin(), guides.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  const double clear = v_of_pixels(p, text_height("H") + layout_px(3));
  double last_v = INFINITY;
  for (const auto& [value, label] : guides) {
    const double v = a.v(value);
    const bool room = !label.empty() && last_v - v >= clear && v + clear <= a.v1;
    draw_guide(p, a, value, room ? label.c_str() : "");
    if (room) last_v = v;
  }
}

}  // namespace

void draw_valve_ellipses(Panel& p, const PanelPlace& at, const DiagramCurves& c) {
  draw_panel(p, at.x, at.y, at.width, at.height, blue, cyan);
  const TextLines lines = text_lines(p, 2);
  panel_printf(p, 0.02, lines.v(0), "%s", ellipse_title);
  const int legend_end = settings_legend(p, c, lines, 1);
  const ValveDiagram* gear = any_assembled(c);
  if (gear == nullptr) return;

  const DiagramExtents e = diagram_extents(c.diagrams);
  const double L = drawable(gear->steam_lap), E = drawable(gear->exhaust_lap);
  const double open = L + drawable(gear->port_width);
  const double valve_reach = std::max({e.valve, L, E, open});
  PlotArea a;
  a.v1 = std::max(a.v0 + 0.1, lines.v(legend_end + 1) - lines.pitch * 0.3);
  a.v0 = 0.05 + v_of_pixels(p, text_height("0") + layout_px(3));
  a.u1 = 0.97;
  a.x = round_ticks(-std::max(e.piston, drawable(gear->crank_radius)), std::max(e.piston, drawable(gear->crank_radius)), 6);
  a.y = round_ticks(-valve_reach, valve_reach, 6);
  make_room_for_tick_labels(p, a);
  draw_plot_axes(p, a, light_grey, nullptr);
  std::vector<std::pair<double, std::string>> guides{{L, "steam lap"}, {-L, ""}};
  if (E > 0 && E != L) {
    guides.emplace_back(E, "exhaust lap");
    guides.emplace_back(-E, "");
  }
  if (open > L) {
    guides.emplace_back(open, "port open");
    guides.emplace_back(-open, "");
  }
  labelled_guides(p, a, guides);

  for (size_t k : drawing_order(c)) {
    const ValveDiagram& d = c.diagrams[k];
    if (!d.assembled()) continue;
    set_colour(colour_of(c, k));
    panel_move_to(p, a.u(d.piston[0]), a.v(d.valve[0]));
    for (int i = 1; i <= crank_positions; ++i)
      panel_line_to(p, a.u(d.piston[static_cast<size_t>(i)]), a.v(d.valve[static_cast<size_t>(i)]));
  }
  set_colour(blue);
}

void draw_port_openings(Panel& p, const PanelPlace& at, const DiagramCurves& c) {
  draw_panel(p, at.x, at.y, at.width, at.height, blue, cyan);
  const TextLines lines = text_lines(p, 2);
  panel_printf(p, 0.02, lines.v(0), "%s", ports_title);
  const ValveDiagram* gear = any_assembled(c);
  if (gear == nullptr) return;
  if (!gear->openings_known) {
    set_colour(red);
    panel_printf(p, 0.02, lines.v(1), "%s", no_openings_text);
    set_colour(blue);
    return;
  }
  const ValveDiagram* picked = picked_diagram(c);
  const ValveDiagram* dead = picked != nullptr && picked->dead_centres ? picked : gear;

  const double port = drawable(gear->port_width);
  const double labels_v = v_of_pixels(p, text_height("0") + layout_px(3));
  const double top = lines.v(1) - lines.pitch * 0.1;
  const double bottom = 0.03 + labels_v;
  // Two areas one above the other, each with its name above it and its
  // crank angles below.
  const double each = (top - bottom - lines.pitch - labels_v) / 2;
  for (int end = 0; end < 2; ++end) {
    const bool head = end == 0;
    PlotArea a;
    a.v1 = head ? top - lines.pitch : bottom + each - lines.pitch;
    a.v0 = head ? a.v1 - (each - lines.pitch) : bottom;
    if (!(a.v1 > a.v0)) continue;
    a.u1 = 0.97;
    a.x = round_ticks(0, 360, 18);
    a.y = round_ticks(0, port, 2);
    make_room_for_tick_labels(p, a);
    set_colour(blue);
    int dead_deg = -1;
    if (dead->dead_centres) dead_deg = 2 * (head ? dead->dead_centres->head : dead->dead_centres->crank);
    panel_printf(p, a.u0, a.v1 + lines.pitch, port_end_format, head ? "head" : "crank", dead_deg);
    draw_plot_axes(p, a, light_grey, "deg");
    char text[panel_text_buffer];
    std::snprintf(text, sizeof text, port_width_format, gear->port_width);
    draw_guide(p, a, port, text);
    if (dead_deg >= 0) {
      // The end's dead centre, dashed, as the notching plots mark the pass.
      set_colour(white);
      set_line_style(user_line, 0xFF18, norm_width);
      for (int deg : {dead_deg, dead_deg + 360}) {
        if (deg > 360) continue;
        panel_move_to(p, a.u(deg), a.v0);
        panel_line_to(p, a.u(deg), a.v1);
      }
      set_line_style(solid_line, 1, norm_width);
    }
    for (size_t k : drawing_order(c)) {
      const ValveDiagram& d = c.diagrams[k];
      if (!d.assembled() || !d.openings_known) continue;
      const auto& opening = head ? d.head_opening : d.crank_opening;
      set_colour(colour_of(c, k));
      panel_move_to(p, a.u(0), a.v(opening[0]));
      for (int i = 1; i <= crank_positions; ++i) panel_line_to(p, a.u(2.0 * i), a.v(opening[static_cast<size_t>(i)]));
    }
  }
  set_colour(blue);
}

void draw_event_angles(Panel& p, const PanelPlace& at, const DiagramCurves& c) {
  draw_panel(p, at.x, at.y, at.width, at.height, blue, white);
  const TextLines lines = text_lines(p, line_gap_px);
  text_right(p, px(setting_right_px), lines.v(0), "Setting");
  text_right(p, px(setting_right_px), lines.v(1), "deg");
  for (const auto& [left, name] : {std::pair{head_group_px, "HEAD END  (crank deg)"},
                                   std::pair{crank_group_px, "CRANK END  (crank deg)"}}) {
    text_centred(p, px(left + group_width_px / 2), lines.v(0), name);
    for (size_t k = 0; k < event_headings.size(); ++k)
      text_right(p, px(left + event_columns_px[k]), lines.v(1), event_headings[k]);
  }
  for (size_t k = 0; k < c.diagrams.size(); ++k) {
    const ValveDiagram& d = c.diagrams[k];
    const double v = lines.v(static_cast<int>(k) + 2);
    const bool is_picked = c.picked && *c.picked == k;
    if (is_picked) mark_pass_row(p, px(2), px(events_px - 4), v, lines.pitch);
    set_colour(d.assembled() ? colour_of(c, k) : int16_t{red});
    figure_right(p, px(setting_right_px), v, "%.1f", d.setting.angle_deg);
    if (!d.assembled()) {
      panel_printf(p, px(head_group_px + 6), v, locks_format, d.lock->crank_angle_deg);
      continue;
    }
    for (const auto& [left, slots] : {std::pair{head_group_px, head_columns}, std::pair{crank_group_px, crank_columns}})
      for (size_t col = 0; col < slots.size(); ++col) {
        const auto& x = d.crossings[static_cast<size_t>(slots[col])];
        figure_right(p, px(left + event_columns_px[col]), v, "%.1f",
                     x ? std::optional<double>(x->crank_deg) : std::nullopt);
      }
  }
  set_colour(blue);
}

namespace {

void draw_keys(Panel& p) {
  draw_panel(p, 0.63, 0.01, 0.35, 0.18, white, dark_grey);  // white text
  draw_key_lines(p, text_lines(p, line_gap_px), key_lines, 0.04, 0.3);
}

}  // namespace

void draw_diagrams_screen(DiagramsScreen& s) {
  set_bk_colour(light_grey);
  clear_device();
  set_normal_text();
  draw_title_bar(s.title_panel, title_format, s.engine_name);
  std::vector<int16_t> colours;
  for (const ShownSetting& x : s.shown) colours.push_back(x.colour);
  DiagramCurves c;
  c.diagrams = s.diagrams;
  c.colours = colours;
  if (s.picked < s.diagrams.size()) c.picked = s.picked;
  c.harmonic = s.harmonic;
  draw_polar_diagram(s.polar_panel, {0.02, 0.2, 0.57, 0.72}, c);
  draw_valve_ellipses(s.ellipse_panel, {0.61, 0.565, 0.37, 0.355}, c);
  draw_port_openings(s.port_panel, {0.61, 0.2, 0.37, 0.355}, c);
  draw_event_angles(s.events_panel, {0.02, 0.01, 0.6, 0.18}, c);
  draw_keys(s.keys_panel);
  set_normal_text();
}
