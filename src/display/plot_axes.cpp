#include "display/plot_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/device.h"
#include "panels/panel_layout.h"
#include "panels/panel_text.h"

namespace {

constexpr int most_ticks = 40;  // whatever is asked, a scale never holds more

// The smallest of 1, 2 and 5 times a power of ten at or above raw.
double round_step(double raw) {
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw * (1 - 1e-12)) return m * power;
  return 10 * power;
}

// Enough decimals to tell ticks a step apart.
int decimals_of(double step) {
  return step >= 1 ? 0 : std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 12);
}

}  // namespace

Ticks round_ticks(double lo, double hi, int max_intervals) {
  Ticks t;
  t.first = 0;
  t.step = 1;
  t.count = 2;
  t.decimals = 0;
  if (!std::isfinite(lo) || !std::isfinite(hi)) return t;
  if (lo > hi) std::swap(lo, hi);
  if (!(hi - lo > 0)) {
    // A flat figure: a round step either side of it.
    const double size = std::fabs(lo) > 0 ? std::fabs(lo) : 1;
    lo -= size / 2;
    hi += size / 2;
  }
  const int intervals = std::clamp(max_intervals, 1, most_ticks - 1);
  double step = round_step((hi - lo) / intervals);
  double first = std::floor(lo / step + 1e-9) * step;
  double last = std::ceil(hi / step - 1e-9) * step;
  // Rounding both ends out can add an interval: take the next round step.
  while ((last - first) / step > intervals + 1e-9) {
    step = round_step(step * 1.000001);
    first = std::floor(lo / step + 1e-9) * step;
    last = std::ceil(hi / step - 1e-9) * step;
  }
  const double n = std::round((last - first) / step);
  if (!std::isfinite(n) || !std::isfinite(first) || n < 1) return t;
  t.first = first;
  t.step = step;
  t.count = static_cast<int>(std::min<double>(n, most_ticks - 1)) + 1;
  t.decimals = decimals_of(step);
  return t;
}

Ticks round_ticks_within(double lo, double hi, int max_intervals) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi - lo > 0)) return round_ticks(lo, hi, max_intervals);
  // The ends are not rounded out, so the finest round step that keeps to
  // the intervals inside the span will do.
  const int intervals = std::clamp(max_intervals, 1, most_ticks - 1);
  const double step = round_step((hi - lo) / intervals);
  const double first = std::ceil(lo / step - 1e-9) * step;
  const double n = std::floor((hi - first) / step + 1e-9);
  // A span narrower than its step (one interval asked for) may hold one
  // tick or none: the ticks around it then.
  if (!std::isfinite(n) || !std::isfinite(first) || n < 1) return round_ticks(lo, hi, max_intervals);
  Ticks t;
  t.first = first;
  t.step = step;
  t.count = static_cast<int>(std::min<double>(n, most_ticks - 1)) + 1;
  t.decimals = decimals_of(step);
  return t;
}

std::string tick_label(const Ticks& ticks, int k) {
  double value = ticks.value(k);
  // A tick that is zero within the step's rounding reads 0, never -0.
  if (std::fabs(value) < ticks.step * 1e-9) value = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", ticks.decimals, value);
  return text;
}

double PlotArea::u(double value) const {
  const double lo = x_span ? x_span->lo : x.first;
  const double span = (x_span ? x_span->hi : x.last()) - lo;
  const double f = span > 0 ? (value - lo) / span : 0;
  return u0 + (u1 - u0) * (std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0);
}

double PlotArea::v(double value) const {
  const double lo = y_span ? y_span->lo : y.first;
  const double span = (y_span ? y_span->hi : y.last()) - lo;
  const double f = span > 0 ? (value - lo) / span : 0;
  return v0 + (v1 - v0) * (std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0);
}

void make_room_for_tick_labels(const Panel& p, PlotArea& area) {
  int widest = 0;
  for (int k = 0; k < area.y.count; ++k) widest = std::max(widest, text_width(tick_label(area.y, k).c_str()));
  area.u0 = std::clamp(0.02 + panel_u_of_pixels(p, widest + layout_px(3)), area.u0, area.u1 - 0.2);
}

void draw_plot_axes(const Panel& p, const PlotArea& a, int16_t grid_colour, const char* x_unit) {
  const int16_t colour = get_colour();

  // The grid first, so the frame and the curves stand over it.
  set_colour(grid_colour);
  for (int k = 0; k < a.x.count; ++k) {
    const double u = a.u(a.x.value(k));
    panel_move_to(p, u, a.v0);
    panel_line_to(p, u, a.v1);
  }
  for (int k = 0; k < a.y.count; ++k) {
    const double v = a.v(a.y.value(k));
    panel_move_to(p, a.u0, v);
    panel_line_to(p, a.u1, v);
  }

  set_colour(colour);
  panel_move_to(p, a.u0, a.v1);
  panel_line_to(p, a.u0, a.v0);
  panel_line_to(p, a.u1, a.v0);

  // The y labels by their right edge, their middles on their ticks; the
  // lowest stands on the axis instead, clear of the x labels below it.
  const double rows = static_cast<double>(screen_max_y()) * p.height;
  const double text_v = rows > 0 ? text_height("0") / rows : 0;
  for (int k = 0; k < a.y.count; ++k) {
    const double v = a.v(a.y.value(k)) + (k == 0 ? text_v : text_v / 2);
    text_right(p, a.u0 - panel_u_of_pixels(p, layout_px(2)), v, tick_label(a.y, k).c_str());
  }

  // The x labels centred under their ticks (their tops a little below the
  // axis), a label left out where it would run into its neighbour; the last
  // always, with the unit after it, kept inside the panel.
  const double below = a.v0 - (rows > 0 ? layout_px(2) / rows : 0);
  const double gap = panel_u_of_pixels(p, layout_px(4));
  auto left_of = [&](int k) {
    return a.u(a.x.value(k)) - panel_u_of_pixels(p, text_width(tick_label(a.x, k).c_str())) / 2;
  };
  std::string last_text = tick_label(a.x, a.x.count - 1);
  if (x_unit != nullptr && *x_unit != '\0') last_text += std::string(" ") + x_unit;
  const double last_width = panel_u_of_pixels(p, text_width(last_text.c_str()));
  const double last_left = std::min(left_of(a.x.count - 1), 1 - last_width - gap / 2);
  double taken_to = -1;
  for (int k = 0; k + 1 < a.x.count; ++k) {
    const std::string text = tick_label(a.x, k);
    const double left = left_of(k);
    const double right = left + panel_u_of_pixels(p, text_width(text.c_str()));
    if (left < taken_to + gap || right + gap > last_left) continue;
    panel_printf(p, left, below, "%s", text.c_str());
    taken_to = right;
  }
  panel_printf(p, last_left, below, "%s", last_text.c_str());
}

void draw_guide(const Panel& p, const PlotArea& a, double y, const char* text) {
  const double v = a.v(y);
  set_line_style(dotted_line, 1, norm_width);
  panel_move_to(p, a.u0, v);
  panel_line_to(p, a.u1, v);
  set_line_style(solid_line, 1, norm_width);
  if (text == nullptr || *text == '\0') return;
  const double rows = static_cast<double>(screen_max_y()) * p.height;
  const double lift = rows > 0 ? (text_height(text) + layout_px(1)) / rows : 0;
  text_right(p, a.u1 - panel_u_of_pixels(p, layout_px(2)), std::min(v + lift, a.v1), text);
}

void draw_upright_guide(const Panel& p, const PlotArea& a, double x, const char* text) {
  const double u = a.u(x);
  set_line_style(dotted_line, 1, norm_width);
  panel_move_to(p, u, a.v0);
  panel_line_to(p, u, a.v1);
  set_line_style(solid_line, 1, norm_width);
  if (text == nullptr || *text == '\0') return;
  const double gap = panel_u_of_pixels(p, layout_px(2));
  const double width = panel_u_of_pixels(p, text_width(text));
  const double left = u + gap + width <= a.u1 ? u + gap : std::max(a.u0, u - gap - width);
  const double rows = static_cast<double>(screen_max_y()) * p.height;
  const double below = rows > 0 ? layout_px(1) / rows : 0;
  panel_printf(p, left, a.v1 - below, "%s", text);
}
