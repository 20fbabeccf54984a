// The notching screen's three plots against the setting: cut-off at both
// cylinder ends, lead at both ends, die slip with the port openings. A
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
  const char* name;
  int16_t colour;
  Extract value;
};

struct Guide {
  double at;
  const char* label;
};

struct PlotSpec {
  const char* title;
  std::array<Series, 3> series;
  int series_count;
  bool fixed_scale;  // lo..hi as given rather than from the figures
  double lo, hi;
  std::array<Guide, 2> guides;  // dotted lines across, when fixed
  const char* zero_label;        // the dotted line at 0 when the figures cross it
};

std::optional<double> only_assembled(const NotchingRow& r, std::optional<double> v) {
  return r.assembled() ? v : std::nullopt;
}

constexpr std::array<PlotSpec, 3> plots{{
    {"Cut-off  % of stroke",
     {{{"head", red, [](const NotchingRow& r) { return only_assembled(r, r.events.percent[head_cut_off]); }},
       {"crank", black,
        [](const NotchingRow& r) { return only_assembled(r, r.events.percent[crank_cut_off]); }},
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
       {}}},
     2,
     false,
     0,
     0,
     {},
     "zero lead"},
    {"Die slip; port opening",
     {{{"slip", magenta, [](const NotchingRow& r) { return only_assembled(r, r.die_slip); }},
       {"head", red, [](const NotchingRow& r) { return only_assembled(r, r.events.head_opening); }},
       {"crank", black, [](const NotchingRow& r) { return only_assembled(r, r.events.crank_opening); }}}},
     3,
     false,
     0,
     0,
     {},
     "zero"},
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
      panel_line_to(p, u, v);
    }
    // A small cross at each figure, so a lone figure shows too.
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

void draw_plot(NotchingScreen& s, Panel& p, const PlotSpec& plot, double x, const PlotStrip& strip,
               double width) {
  draw_panel(p, x, strip.y, width, strip.height, blue, cyan);  // blue for the frame and labels
  const TextLines lines = text_lines(p, 2);
  panel_printf(p, 0.03, lines.v(0), "%s", plot.title);
  double u = 0.03;
  for (int k = 0; k < plot.series_count; ++k) {
    set_colour(plot.series[k].colour);
    panel_printf(p, u, lines.v(1), "%s", plot.series[k].name);
    u += panel_u_of_pixels(p, text_width(plot.series[k].name) + layout_px(10));
  }
  set_colour(blue);

  PlotArea a;
  a.v1 = std::max(a.v0 + 0.1, lines.v(2) - lines.pitch * 0.3);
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
