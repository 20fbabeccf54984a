// Screens in normalised coordinates: fractions of the screen with y upwards,
// turned into pixels only when drawing by dropping the fraction (saturating:
// NaN and infinities never reach an integer). Panels are rectangles placed
// so; inside a Panel, (0, 0) is its lower-left and (1, 1) its upper-right
// corner. The fractions are of the screen start_graphics opened (screen.h).
//
// Drawing state: the drawing operations use the graphics device's current
// colour, fill and line style (graphics/device.h); what each one leaves
// set is said at it, and callers rely on it.
#pragma once

#include <cstdint>

#include "panels/screen.h"

struct Panel {
  double x = 0;  // left edge, fraction of the screen width
  double y = 0;  // bottom edge, fraction of the screen height, upwards
  double width = 0;
  double height = 0;
  int16_t outline_colour = 0;  // also the colour of text typed into the panel
  int16_t fill_colour = 0;     // also used to erase typed text
};

int16_t panel_column(const Panel& p, double u);  // X(u)
int16_t panel_row(const Panel& p, double v);     // Y(v)
int16_t screen_column(double a);
int16_t screen_row(double b);

// Places p at x, y with this width and height and these colours, and draws
// it filled in fill_colour and outlined in outline_colour. Leaves the
// drawing colour outline_colour and the fill solid in fill_colour: the
// callers write their texts in the outline colour straight after it.
void draw_panel(Panel& p, double x, double y, double width, double height,
                int16_t outline_colour, int16_t fill_colour);
// A frame a little inside the panel; leaves the drawing colour colour.
void outline_panel(const Panel& p, int16_t colour);
void panel_move_to(const Panel& p, double u, double v);
void panel_line_to(const Panel& p, double u, double v);
// A filled bar from (u, v), du across and dv up, without a border; leaves
// the fill solid in colour, the drawing colour as it was.
void panel_bar(const Panel& p, double u, double v, double du, double dv, int16_t colour);
// Radii are fractions of the panel's width; arc angles in degrees
// counter-clockwise from +u.
void panel_circle(const Panel& p, double u, double v, double r);
void panel_arc(const Panel& p, double u, double v, double start_deg, double end_deg, double r);
// Kept for completeness; no caller in the program.
void screen_move_to(double a, double b);
void screen_line_to(double a, double b);
