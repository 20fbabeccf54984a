// The notching screen's three plots against the setting (cut-off, lead,
// die slip with port opening), drawn for one gear's rows or for several:
// the first gear solid, each other one faint under it (the what-if
// screen's gear as it was, the compare screen's second engine). By
// cut-off the first plot is the cut-off difference instead: the head-end
// less the crank-end cut-off against the mean of the two, forward and
// back gear, the curve a designer reads to judge equal cut-offs.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "analysis/cut_off_settings.h"
#include "display/notching_screen.h"
#include "panels/panel.h"

// Where the three plots stand: side by side in a strip of the screen, a gap
// between them (fractions of the screen), or one above the other.
struct PlotStrip {
  double x = 0.02;
  double y = 0.03;
  double width = 0.96;
  double height = 0.3;
  double gap = 0.03;
  bool stacked = false;  // one above the other, the first at the top
};

// One gear's figures on the plots.
struct PlottedGear {
  std::span<const NotchingRow> rows;  // against the setting (by cut-off: the rows found)
  const CutOffDifferenceCurve* difference = nullptr;  // by cut-off
};

struct GearPlots {
  std::vector<PlottedGear> gears;      // the first solid, the others faint under it
  // What the faint curves are, in the legend beside a faint stroke; the
  // short words where the full ones would take a line more.
  const char* faint_legend = nullptr;
  const char* faint_legend_short = nullptr;
  std::optional<double> pass_deg;      // the pass's setting, a dashed line
  bool by_cut_off = false;             // the first plot: the cut-off difference
};

void draw_gear_plots(std::array<Panel, 3>& panels, const PlotStrip& strip, const GearPlots& plots);

// The plots of the screen's rows (and by cut-off its difference curve) in
// its plot panels, placed in strip.
void draw_notching_plots(NotchingScreen& screen, const PlotStrip& strip = PlotStrip{});
