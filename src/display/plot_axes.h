// The scales of every plot: axes that run between round tick values (1, 2
// or 5 times a power of ten apart), a light grid line at each tick, the
// ticks labelled with as many decimals as tell them apart, and a guide (a
// dotted line across) labelled with what it marks. The notching table's
// plots, the what-if and compare screens' and the valve diagrams all scale
// this way, so a figure reads the same off any of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "panels/panel.h"

// Ticks first, first + step, ..., count of them; first <= the lowest figure
// and the last >= the highest.
struct Ticks {
  double first = 0;
  double step = 1;
  int count = 2;
  int decimals = 0;  // enough to tell two neighbouring ticks apart
  double value(int k) const { return first + k * step; }
  double last() const { return value(count - 1); }
};

// The round ticks around lo..hi with at most max_intervals steps between
// them (at least 1). A span of nothing (lo == hi) is widened to a round
// step either side; figures that are not finite give 0 and 1.
Ticks round_ticks(double lo, double hi, int max_intervals);

// The round ticks that lie within lo..hi, at most max_intervals steps
// between lo and hi, for a scale whose ends are figures of their own (the
// dead centres of a stroke) rather than ticks. Figures that are not finite,
// or no span, give round_ticks' scale.
Ticks round_ticks_within(double lo, double hi, int max_intervals);

// A tick's label: the value with the ticks' decimals, and never "-0".
std::string tick_label(const Ticks& ticks, int k);

// Where a plot draws in its panel (panel coordinates), and its two scales.
struct PlotArea {
  double u0 = 0.17, u1 = 0.96;  // across
  double v0 = 0.17, v1 = 0.7;   // up
  Ticks x, y;
  // The figures at the edges when they are not the first and last ticks
  // (round_ticks_within's scales); none: the ticks'.
  struct Span {
    double lo, hi;
  };
  std::optional<Span> x_span, y_span;

  // A figure's place, held to the area (a figure beyond the ticks is drawn
  // at the edge, never outside the panel).
  double u(double value) const;
  double v(double value) const;
};

// Moves the area's left edge right as far as the labels of its y ticks
// need, so they stay in the panel however narrow it is.
void make_room_for_tick_labels(const Panel& p, PlotArea& area);

// The grid (a light line at each tick of both scales, in grid_colour), the
// frame (left and bottom edges, in the colour in force), and the ticks'
// labels: the y ticks left of the area, the x ticks below it, as many of
// them as stand apart, the last followed by x_unit. The drawing colour is
// left as it was found.
void draw_plot_axes(const Panel& p, const PlotArea& area, int16_t grid_colour, const char* x_unit);

// A dotted line across the area at figure y, labelled at its right end
// (inside the area) with text, in the colour in force.
void draw_guide(const Panel& p, const PlotArea& area, double y, const char* text);
// A dotted line up the area at figure x, labelled at its top (inside the
// area: right of the line, or left of it where the right has no room),
// in the colour in force.
void draw_upright_guide(const Panel& p, const PlotArea& area, double x, const char* text);
