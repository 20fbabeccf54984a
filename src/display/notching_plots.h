// The notching screen's three plots against the setting (cut-off, lead,
// die slip with port opening), drawn for the rows of a NotchingScreen; the
// what-if screen draws its trial's rows with them too.
#pragma once

#include "display/notching_screen.h"

// Where the three plots stand: side by side in a strip of the screen, a gap
// between them (fractions of the screen).
struct PlotStrip {
  double x = 0.02;
  double y = 0.03;
  double width = 0.96;
  double height = 0.3;
  double gap = 0.03;
};

// The plots of the screen's rows in its plot panels, placed in strip.
void draw_notching_plots(NotchingScreen& screen, const PlotStrip& strip = PlotStrip{});
