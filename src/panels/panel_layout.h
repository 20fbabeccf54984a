// Laying text out in a panel whatever the screen's size: distances given in
// pixels of a 640 x 480 screen and scaled as the letters are, lines of the
// normal text a letter's height and a small gap apart, text placed by its
// right edge or its centre, and a band of colour behind a line. What fits a
// panel at 640 x 480 so fits it everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/panel.h"

// A distance laid out in pixels of a 640 x 480 screen, in pixels of the
// screen as it is: scaled as the letters are, so a gap between lines or
// beside a text keeps its share of a letter at any size.
double layout_px(double px_at_640);

// The gap between two lines of the normal text, in layout pixels; also the
// usual margin above a panel's first line.
constexpr double line_gap_px = 3;

// Lines of the normal text in a panel, from its top down (the first
// margin_px, in layout pixels, below the top), a letter's height and a
// small gap apart as at 640 x 480, whatever the screen's size.
struct TextLines {
  double top = 1;      // v of line 0's top
  double pitch = 0.1;  // v from one line to the next
  double v(int k) const { return top - k * pitch; }
};
TextLines text_lines(const Panel& p, double margin_px);

// u of a pixel distance across a panel (0 for a panel of no width).
double panel_u_of_pixels(const Panel& p, double pixels);

void text_right(const Panel& p, double u_right, double v, const char* text);
void text_centred(const Panel& p, double u_centre, double v, const char* text);

// A band of colour behind the text line at v, from u across du, in lines
// pitch apart; the drawing colour stays as it was.
void line_band(const Panel& p, double u, double du, double v, double pitch, int16_t colour);

// The words of text in lines that each fit du of the panel across (a word
// wider than that alone on its line), in the text style in force.
std::vector<std::string> wrapped_lines(const Panel& p, const std::string& text, double du);
