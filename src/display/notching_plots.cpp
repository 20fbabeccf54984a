// The notching screen's three plots against the setting: cut-off at both
// cylinder ends, lead at both ends, die slip with the port openings and,
// dotted, the over-travel of both ends; by cut-off, the cut-off difference
// against the mean cut-off in the first one's place. A figure that is
// missing at a setting (a locked setting, an event that does not occur)
// breaks its curve there; locked settings are crossed on the setting axis;
// the pass's setting is a dashed line. A faint gear is drawn first, in the
// light twin of each colour and without the crosses at its figures, so the
// solid one stands over it; both are in each plot's scale.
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

// The light twin of a curve's colour, for a gear drawn faintly.
int16_t faint_of(int16_t colour) {
  switch (colour) {
    case red:
      return light_red;
    case black:
      return dark_grey;
    case magenta:
      return light_magenta;
    case blue:
      return light_blue;
    default:
      return light_grey;
  }
}

// The settings' span in round ticks (a single setting gets a span about it).
Ticks setting_ticks(const GearPlots& g) {
  std::optional<double> lo, hi;
  for (const PlottedGear& gear : g.gears)
    for (const NotchingRow& r : gear.rows) {
      lo = std::min(lo.value_or(r.setting.angle_deg), r.setting.angle_deg);
      hi = std::max(hi.value_or(r.setting.angle_deg), r.setting.angle_deg);
    }
  if (!lo) return round_ticks(0, 1, 1);
  return round_ticks(*lo, *hi, max_setting_intervals);
}

// From the figures of every gear, 0 always in view, in round ticks; fixed
// where the plot says so.
Ticks figure_ticks(const GearPlots& g, const PlotSpec& plot) {
  if (plot.fixed_scale) return round_ticks(plot.lo, plot.hi, max_figure_intervals);
  double lo = 0;
  double hi = 0;
  for (const PlottedGear& gear : g.gears)
    for (int k = 0; k < plot.series_count; ++k)
      for (const NotchingRow& r : gear.rows)
        if (const std::optional<double> y = plot.series[k].value(r)) {
          lo = std::min(lo, *y);
          hi = std::max(hi, *y);
        }
  return round_ticks(lo, hi, max_figure_intervals);
}

// A small cross at a figure, so a lone figure shows too.
void cross_at(const Panel& p, double u, double v, double size_px) {
  const double du = panel_u_of_pixels(p, layout_px(size_px));
  const double rows_px = static_cast<double>(screen_max_y()) * p.height;
  const double dv = rows_px > 0 ? layout_px(size_px) / rows_px : 0;
  panel_move_to(p, u - du, v);
  panel_line_to(p, u + du, v);
  panel_move_to(p, u, v - dv);
  panel_line_to(p, u, v + dv);
  panel_move_to(p, u, v);
}

void curve(const Panel& p, const PlotArea& a, std::span<const NotchingRow> rows, const Series& series, bool faint) {
  set_colour(faint ? faint_of(series.colour) : series.colour);
  bool drawing = false;
  for (const NotchingRow& r : rows) {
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
    // Solid on a dotted curve as well, or it would hardly show.
    if (!faint) cross_at(p, u, v, 2);
    panel_move_to(p, u, v);
    drawing = true;
  }
}

void locked_marks(const Panel& p, const PlotArea& a, std::span<const NotchingRow> rows) {
  set_colour(red);
  const double du = panel_u_of_pixels(p, layout_px(3));
  const double rows_px = static_cast<double>(screen_max_y()) * p.height;
  const double dv = rows_px > 0 ? layout_px(3) / rows_px : 0;
  for (const NotchingRow& r : rows) {
    if (r.assembled()) continue;
    const double u = a.u(r.setting.angle_deg);
    panel_move_to(p, u - du, a.v0 - dv);
    panel_line_to(p, u + du, a.v0 + dv);
    panel_move_to(p, u - du, a.v0 + dv);
    panel_line_to(p, u + du, a.v0 - dv);
  }
}

void pass_mark(const Panel& p, const PlotArea& a, std::optional<double> pass_deg) {
  if (!pass_deg) return;
  const double u = a.u(*pass_deg);
  set_colour(white);
  set_line_style(user_line, 0xFF18, norm_width);
  panel_move_to(p, u, a.v0);
  panel_line_to(p, u, a.v1);
  set_line_style(solid_line, 1, norm_width);
}

enum class Stroke { none, dotted, faint };

struct LegendEntry {
  const char* name;
  int16_t colour;
  Stroke stroke = Stroke::none;  // a short stroke before the name
  const char* short_name = nullptr;  // where the name would take a line more
};

// The entries in their colours from the second line, an entry that would
// run out of the panel starting a line of its own; with shorter names
// where the full ones would take more lines. Returns the last line used.
int draw_legend(const Panel& p, const std::vector<LegendEntry>& entries, const TextLines& lines) {
  constexpr double left = 0.03;
  const double right = 1 - left;
  const double gap = panel_u_of_pixels(p, layout_px(10));
  const double stroke = panel_u_of_pixels(p, layout_px(14));
  const double stroke_gap = panel_u_of_pixels(p, layout_px(4));
  const double rows_px = static_cast<double>(screen_max_y()) * p.height;
  const double mid = rows_px > 0 ? 0.5 * text_height("H") / rows_px : 0;
  auto name_of = [](const LegendEntry& e, bool shorter) {
    return shorter && e.short_name != nullptr ? e.short_name : e.name;
  };
  // Where each entry goes: its line and u.
  auto lay_out = [&](bool shorter, std::vector<std::pair<int, double>>& places) {
    int line = 1;
    double u = left;
    places.clear();
    for (const LegendEntry& e : entries) {
      const double text_u = e.stroke != Stroke::none ? stroke + stroke_gap : 0;
      const double width = text_u + panel_u_of_pixels(p, text_width(name_of(e, shorter)));
      if (u > left && u + width > right) {
        ++line;
        u = left;
      }
      places.emplace_back(line, u);
      u += width + gap;
    }
    return line;
  };
  std::vector<std::pair<int, double>> places;
  const int short_end = lay_out(true, places);
  const bool shorter = lay_out(false, places) > short_end;
  const int end = lay_out(shorter, places);
  for (size_t k = 0; k < entries.size(); ++k) {
    const LegendEntry& e = entries[k];
    const auto [line, at] = places[k];
    set_colour(e.colour);
    if (e.stroke != Stroke::none) {
      // The stroke at half a letter's height, beside the word.
      if (e.stroke == Stroke::dotted) set_line_style(dotted_line, 1, norm_width);
      panel_move_to(p, at, lines.v(line) - mid);
      panel_line_to(p, at + stroke, lines.v(line) - mid);
      set_line_style(solid_line, 1, norm_width);
    }
    panel_printf(p, at + (e.stroke != Stroke::none ? stroke + stroke_gap : 0), lines.v(line), "%s", name_of(e, shorter));
  }
  return end;
}

std::vector<LegendEntry> legend_of(const PlotSpec& plot, const GearPlots& g) {
  std::vector<LegendEntry> entries;
  for (int k = 0; k < plot.series_count; ++k)
    if (plot.series[k].name != nullptr) entries.push_back({plot.series[k].name, plot.series[k].colour});
  if (plot.dotted_legend != nullptr) entries.push_back({plot.dotted_legend, blue, Stroke::dotted});
  if (g.gears.size() > 1 && g.faint_legend != nullptr)
    entries.push_back({g.faint_legend, dark_grey, Stroke::faint, g.faint_legend_short});
  return entries;
}

// The frame, title and legend of a plot; the area left under the legend.
PlotArea open_plot(Panel& p, double x, double y, double width, double height, const char* title,
                   const std::vector<LegendEntry>& legend) {
  draw_panel(p, x, y, width, height, blue, cyan);  // blue for the frame and labels
  const TextLines lines = text_lines(p, 2);
  panel_printf(p, 0.03, lines.v(0), "%s", title);
  const int legend_end = draw_legend(p, legend, lines);
  set_colour(blue);
  PlotArea a;
  a.v1 = std::max(a.v0 + 0.1, lines.v(legend_end + 1) - lines.pitch * 0.3);
  return a;
}

void draw_setting_plot(Panel& p, const PlotSpec& plot, double x, double y, double width, double height,
                       const GearPlots& g) {
  PlotArea a = open_plot(p, x, y, width, height, plot.title, legend_of(plot, g));
  a.x = setting_ticks(g);
  a.y = figure_ticks(g, plot);
  make_room_for_tick_labels(p, a);
  draw_plot_axes(p, a, light_grey, "deg");
  if (plot.fixed_scale)
    for (const Guide& guide : plot.guides) draw_guide(p, a, guide.at, guide.label);
  if (plot.zero_label != nullptr && a.y.first < 0 && a.y.last() > 0) draw_guide(p, a, 0, plot.zero_label);
  pass_mark(p, a, g.pass_deg);
  for (size_t k = g.gears.size(); k-- > 1;)
    for (int j = 0; j < plot.series_count; ++j) curve(p, a, g.gears[k].rows, plot.series[j], true);
  if (g.gears.empty()) return;
  for (int j = 0; j < plot.series_count; ++j) curve(p, a, g.gears[0].rows, plot.series[j], false);
  locked_marks(p, a, g.gears[0].rows);
}

// --- the cut-off difference ----------------------------------------------------------------------

constexpr const char* difference_title = "Cut-off difference, head less crank  %";
constexpr int16_t forward_colour = black;
constexpr int16_t back_colour = magenta;

std::optional<double> row_difference(const NotchingRow& r) {
  const auto& head = r.events.percent[head_cut_off];
  const auto& crank = r.events.percent[crank_cut_off];
  if (!r.assembled() || !head || !crank) return std::nullopt;
  return *head - *crank;
}

void difference_curve(const Panel& p, const PlotArea& a, const std::vector<CutOffDifferencePoint>& points,
                      int16_t colour) {
  set_colour(colour);
  bool drawing = false;
  for (const CutOffDifferencePoint& d : points) {
    const double u = a.u(d.mean_pct), v = a.v(d.difference_pct);
    if (drawing && d.joined)
      panel_line_to(p, u, v);
    else
      panel_move_to(p, u, v);
    drawing = true;
  }
}

void draw_difference_plot(Panel& p, double x, double y, double width, double height, const GearPlots& g) {
  std::vector<LegendEntry> legend{{"forward", forward_colour}, {"back", back_colour}};
  if (g.gears.size() > 1 && g.faint_legend != nullptr)
    legend.push_back({g.faint_legend, dark_grey, Stroke::faint, g.faint_legend_short});
  PlotArea a = open_plot(p, x, y, width, height, difference_title, legend);

  // The working range always in view, and every point of every gear.
  double x_lo = working_cut_off_low, x_hi = working_cut_off_high, y_lo = 0, y_hi = 0;
  for (const PlottedGear& gear : g.gears) {
    if (gear.difference == nullptr) continue;
    for (const auto* points : {&gear.difference->forward, &gear.difference->back})
      for (const CutOffDifferencePoint& d : *points) {
        x_lo = std::min(x_lo, d.mean_pct);
        x_hi = std::max(x_hi, d.mean_pct);
        y_lo = std::min(y_lo, d.difference_pct);
        y_hi = std::max(y_hi, d.difference_pct);
      }
  }
  a.x = round_ticks(x_lo, x_hi, max_setting_intervals);
  a.y = round_ticks(y_lo, y_hi, max_figure_intervals);
  make_room_for_tick_labels(p, a);
  draw_plot_axes(p, a, light_grey, "%");
  draw_upright_guide(p, a, working_cut_off_low, "15 %");
  draw_upright_guide(p, a, working_cut_off_high, "75 %");
  if (a.y.first < 0 && a.y.last() > 0) draw_guide(p, a, 0, "equal");

  for (size_t k = g.gears.size(); k-- > 0;) {
    const PlottedGear& gear = g.gears[k];
    if (gear.difference == nullptr) continue;
    const bool faint = k > 0;
    difference_curve(p, a, gear.difference->forward, faint ? faint_of(forward_colour) : forward_colour);
    difference_curve(p, a, gear.difference->back, faint ? faint_of(back_colour) : back_colour);
    if (faint) continue;
    // The rows found, each at its target, crossed on the curve.
    for (const NotchingRow& r : gear.rows) {
      const std::optional<double> d = row_difference(r);
      const std::optional<double> mean = mean_cut_off(r);
      if (!d || !mean) continue;
      set_colour(r.direction > 0 ? forward_colour : back_colour);
      cross_at(p, a.u(*mean), a.v(*d), 2);
    }
  }
}

}  // namespace

void draw_gear_plots(std::array<Panel, 3>& panels, const PlotStrip& strip, const GearPlots& g) {
  const double count = static_cast<double>(plots.size());
  for (size_t k = 0; k < plots.size(); ++k) {
    const double n = static_cast<double>(k);
    double x = strip.x, y = strip.y, width = strip.width, height = strip.height;
    if (strip.stacked) {
      height = (strip.height - (count - 1) * strip.gap) / count;
      y = strip.y + (count - 1 - n) * (height + strip.gap);
    } else {
      width = (strip.width - (count - 1) * strip.gap) / count;
      x = strip.x + n * (width + strip.gap);
    }
    if (k == 0 && g.by_cut_off)
      draw_difference_plot(panels[k], x, y, width, height, g);
    else
      draw_setting_plot(panels[k], plots[k], x, y, width, height, g);
  }
}

void draw_notching_plots(NotchingScreen& screen, const PlotStrip& strip) {
  GearPlots g;
  g.gears.push_back({screen.rows, &screen.difference});
  if (screen.pass_angle_rad) g.pass_deg = degrees_from_radians(*screen.pass_angle_rad);
  g.by_cut_off = screen.basis == ComparisonBasis::cut_off;
  draw_gear_plots(screen.plot_panels, strip, g);
}
