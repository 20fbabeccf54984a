// The pieces the notching screen's drawing files share (and the what-if
// screen's, which shows the same table): text lines a text height apart in
// a panel, text placed by its right edge or centre, and the plots.
#pragma once

#include "display/notching_screen.h"
#include "panels/panel.h"

// Lines of text in a panel, from its top down, a text height and a small
// gap apart in the current text style, whatever the screen's size.
struct TextLines {
  double top = 1;      // v of line 0's top
  double pitch = 0.1;  // v from one line to the next
  double v(int k) const { return top - k * pitch; }
};
TextLines text_lines(const Panel& p, double margin_px);

// u of a pixel distance across a panel (0 on a screen not yet opened).
double panel_u_of_pixels(const Panel& p, double pixels);

void text_right(const Panel& p, double u_right, double v, const char* text);
void text_centred(const Panel& p, double u_centre, double v, const char* text);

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
