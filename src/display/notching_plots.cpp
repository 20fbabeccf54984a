// The notching screen's three plots against the setting: cut-off at both
// cylinder ends, lead at both ends, die slip with the port openings and,
// dotted, the over-travel of both ends. A
// figure that is missing at a setting (a locked setting, an event that does
// not occur) breaks its curve there; locked settings are crossed on the
// setting axis; the pass's setting is a dashed line.
#include "display/notching_plots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "display/notching_screen.h"
#include "display/plot_axes.h"
#include "panels/panel_layout.h"
#include "panels/panel_text.h"
#include "graphics/device.h"
#include "model/core/angles.h"

namespace {

// At most so many steps between the ticks of a plot this small: a few
// across the settings (six), five up the figures.
constexpr int max_setting_intervals = 6;
constexpr int max_figure_intervals = 5;

using Extract = std::optional<double> (*)(const NotchingRow&);

struct Series {
  const char* name;  // in the legend; none for a dotted series, which the
                     // plot's dotted legend names
  int16_t colour;
  Extract value;
  bool dotted = false;
};

struct Guide {
  double at;
  const char* label;
};

struct PlotSpec {
  const char* title;
  std::array<Series, 5> series;
  int series_count;
  bool fixed_scale;  // lo..hi as given rather than from the figures
  double lo, hi;
  std::array<Guide, 2> guides;         // dotted lines across, when fixed
  const char* zero_label;               // the dotted line at 0 when the figures cross it
  const char* dotted_legend = nullptr;  // what the dotted curves are
};

std::optional<double> only_assembled(const NotchingRow& r, std::optional<double> v) {
  return r.assembled() ? v : std::nullopt;
}

constexpr std::array<PlotSpec, 3> plots{{
    {"Cut-off  % of stroke",
     {{{"head", red, [](const NotchingRow& r) { return only_assembled(r, r.events.percent[head_cut_off]); }},
       {"crank", black,
        [](const NotchingRow& r) { return only_assembled(r, r.events.percent[crank_cut_off]); }},
       {},
       {},
       {}}},
     2,
     true,
     0,
     100,
     {{{15, "15 %"}, {75, "75 %"}}},
     nullptr},
    {"Lead",
     {{{"head", red, [](const NotchingRow& r) { return only_assembled(r, r.events.head_lead); }},
       {"crank", black, [](const NotchingRow& r) { return only_assembled(r, r.events.crank_lead); }},
       {},
       {},
       {}}},
     2,
     false,
     0,
     0,
     {},
     "zero lead"},
    {"Die slip; port opening",
     {{{"slip", magenta, [](const NotchingRow& r) { return only_assembled(r, r.die_slip); }},
       {"head", red, [](const NotchingRow& r) { return only_assembled(r, r.events.head_port_opening); }},
       {"crank", black, [](const NotchingRow& r) { return only_assembled(r, r.events.crank_port_opening); }},
       {nullptr, red, [](const NotchingRow& r) { return only_assembled(r, r.events.head_over_travel); }, true},
       {nullptr, black, [](const NotchingRow& r) { return only_assembled(r, r.events.crank_over_travel); },
        true}}},
     5,
     false,
     0,
     0,
     {},
     "zero",
     "over-travel"},
}};

// The settings' span in round ticks (a single setting gets a span about it).
Ticks setting_ticks(const NotchingScreen& s) {
  if (s.rows.empty()) return round_ticks(0, 1, 1);
  double lo = s.rows.front().setting.angle_deg;
  double hi = lo;
  for (const NotchingRow& r : s.rows) {
    lo = std::min(lo, r.setting.angle_deg);
    hi = std::max(hi, r.setting.angle_deg);
  }
  return round_ticks(lo, hi, max_setting_intervals);
}

// From the figures, 0 always in view, in round ticks; fixed where the plot
// says so.
Ticks figure_ticks(const NotchingScreen& s, const PlotSpec& plot) {
  if (plot.fixed_scale) return round_ticks(plot.lo, plot.hi, max_figure_intervals);
  double lo = 0;
  double hi = 0;
  for (int k = 0; k < plot.series_count; ++k)
    for (const NotchingRow& r : s.rows)
      if (const std::optional<double> y = plot.series[k].value(r)) {
        lo = std::min(lo, *y);
        hi = std::max(hi, *y);
      }
  return round_ticks(lo, hi, max_figure_intervals);
}

void curve(const Panel& p, const PlotArea& a, const NotchingScreen& s, const Series& series) {
  set_colour(series.colour);
  const double du = panel_u_of_pixels(p, layout_px(2));
  const double rows_px = static_cast<double>(screen_max_y()) * p.height;
  const double dv = rows_px > 0 ? layout_px(2) / rows_px : 0;
  bool drawing = false;
  for (const NotchingRow& r : s.rows) {
    const std::optional<double> y = series.value(r);
    if (!y) {
      drawing = false;
      continue;
    }
    const double u = a.u(r.setting.angle_deg);
    const double v = a.v(*y);
    if (drawing) {
      if (series.dotted) set_line_style(dotted_line, 1, norm_width);
      panel_line_to(p, u, v);
      set_line_style(solid_line, 1, norm_width);
    }
    // A small cross at each figure, so a lone figure shows too (solid on a
    // dotted curve as well, or it would hardly show).
    panel_move_to(p, u - du, v);
    panel_line_to(p, u + du, v);
    panel_move_to(p, u, v - dv);
    panel_line_to(p, u, v + dv);
    panel_move_to(p, u, v);
    drawing = true;
  }
}

void locked_marks(const Panel& p, const PlotArea& a, const NotchingScreen& s) {
  set_colour(red);
  const double du = panel_u_of_pixels(p, layout_px(3));
  const double rows_px = static_cast<double>(screen_max_y()) * p.height;
  const double dv = rows_px > 0 ? layout_px(3) / rows_px : 0;
  for (const NotchingRow& r : s.rows) {
    if (r.assembled()) continue;
    const double u = a.u(r.setting.angle_deg);
    panel_move_to(p, u - du, a.v0 - dv);
    panel_line_to(p, u + du, a.v0 + dv);
    panel_move_to(p, u - du, a.v0 + dv);
    panel_line_to(p, u + du, a.v0 - dv);
  }
}

void pass_mark(const Panel& p, const PlotArea& a, const NotchingScreen& s) {
  if (!s.pass_angle_rad) return;
  const double u = a.u(degrees_from_radians(*s.pass_angle_rad));
  set_colour(white);
  set_line_style(user_line, 0xFF18, norm_width);
  panel_move_to(p, u, a.v0);
  panel_line_to(p, u, a.v1);
  set_line_style(solid_line, 1, norm_width);
}

// The series' names in their colours from the second line, and after them
// a dotted stroke with what the dotted curves are. An entry that would run
// out of the panel starts a line of its own. Returns the last line used.
int draw_legend(const Panel& p, const PlotSpec& plot, const TextLines& lines) {
  constexpr double left = 0.03;
  const double right = 1 - left;
  const double gap = panel_u_of_pixels(p, layout_px(10));
  const double stroke = panel_u_of_pixels(p, layout_px(14));
  const double stroke_gap = panel_u_of_pixels(p, layout_px(4));
  int line = 1;
  double u = left;
  // The room an entry of this width needs, on this line or the next.
  auto place = [&](double width) {
    if (u > left && u + width > right) {
      ++line;
      u = left;
    }
    const double at = u;
    u += width + gap;
    return at;
  };
  for (int k = 0; k < plot.series_count; ++k) {
    const char* name = plot.series[k].name;
    if (name == nullptr) continue;
    const double at = place(panel_u_of_pixels(p, text_width(name)));
    set_colour(plot.series[k].colour);
    panel_printf(p, at, lines.v(line), "%s", name);
  }
  if (plot.dotted_legend != nullptr) {
    const double text_u = stroke + stroke_gap;
    const double at = place(text_u + panel_u_of_pixels(p, text_width(plot.dotted_legend)));
    set_colour(blue);
    // The stroke at half a letter's height, beside the word.
    const double rows_px = static_cast<double>(screen_max_y()) * p.height;
    const double mid = rows_px > 0 ? 0.5 * text_height("H") / rows_px : 0;
    set_line_style(dotted_line, 1, norm_width);
    panel_move_to(p, at, lines.v(line) - mid);
    panel_line_to(p, at + stroke, lines.v(line) - mid);
    set_line_style(solid_line, 1, norm_width);
    panel_printf(p, at + text_u, lines.v(line), "%s", plot.dotted_legend);
  }
  return line;
}

void draw_plot(NotchingScreen& s, Panel& p, const PlotSpec& plot, double x, const PlotStrip& strip,
               double width) {
  draw_panel(p, x, strip.y, width, strip.height, blue, cyan);  // blue for the frame and labels
  const TextLines lines = text_lines(p, 2);
  panel_printf(p, 0.03, lines.v(0), "%s", plot.title);
  const int legend_end = draw_legend(p, plot, lines);
  set_colour(blue);

  PlotArea a;
  a.v1 = std::max(a.v0 + 0.1, lines.v(legend_end + 1) - lines.pitch * 0.3);
  a.x = setting_ticks(s);
  a.y = figure_ticks(s, plot);
  make_room_for_tick_labels(p, a);
  draw_plot_axes(p, a, light_grey, "deg");
  if (plot.fixed_scale)
    for (const Guide& g : plot.guides) draw_guide(p, a, g.at, g.label);
  if (plot.zero_label != nullptr && a.y.first < 0 && a.y.last() > 0) draw_guide(p, a, 0, plot.zero_label);
  pass_mark(p, a, s);
  for (int k = 0; k < plot.series_count; ++k) curve(p, a, s, plot.series[k]);
  locked_marks(p, a, s);
}

}  // namespace

void draw_notching_plots(NotchingScreen& screen, const PlotStrip& strip) {
  const double count = static_cast<double>(plots.size());
  const double width = (strip.width - (count - 1) * strip.gap) / count;
  for (size_t k = 0; k < plots.size(); ++k) {
    const double x = strip.x + static_cast<double>(k) * (width + strip.gap);
    draw_plot(screen, screen.plot_panels[k], plots[k], x, strip, width);
  }
}
