// Screens in normalised coordinates: fractions of the screen with y upwards,
// turned into pixels only when drawing by dropping the fraction (saturating:
// NaN and infinities never reach an integer). Panels are rectangles placed
// so; inside a Panel, (0, 0) is its lower-left and (1, 1) its upper-right
// corner.
#pragma once

#include <cstdint>

struct Panel {
  double x = 0;  // left edge, fraction of the screen width
  double y = 0;  // bottom edge, fraction of the screen height, upwards
  double width = 0;
  double height = 0;
  int16_t outline_colour = 0;  // also the colour of text typed into the panel
  int16_t fill_colour = 0;     // also used to erase typed text
};

// Largest pixel column and row, set by start_graphics.
extern int16_t screen_max_x;
extern int16_t screen_max_y;

// Opens the graphics screen (ending the program on failure) with the small
// font at user size 1/1 by 3/2, full-screen viewport, cleared.
// On failure: "Graphics error: <message>", the failure hint if one is set,
// "Press any key to halt:", one key, status 1.
void start_graphics();

// An extra line (without its line end) printed after the graphics error
// message, e.g. to suggest running headless when no display was found.
// nullptr or "" removes it.
void set_graphics_failure_hint(const char* line);
const char* graphics_failure_hint();  // "" when none is set

// Screen size back to 0 x 0 and no failure hint, for tests.
void reset_screen_state();

int16_t panel_column(const Panel& p, double u);  // X(u)
int16_t panel_row(const Panel& p, double v);     // Y(v)
int16_t screen_column(double a);
int16_t screen_row(double b);

void draw_panel(Panel& p, double x, double y, double width, double height,
                int16_t outline_colour, int16_t fill_colour);
void outline_panel(const Panel& p, int16_t colour);
void panel_move_to(const Panel& p, double u, double v);
void panel_line_to(const Panel& p, double u, double v);
void panel_bar(const Panel& p, double u, double v, double du, double dv, int16_t colour);
void panel_circle(const Panel& p, double u, double v, double r);
void panel_arc(const Panel& p, double u, double v, double start, double end, double r);
void screen_move_to(double a, double b);
void screen_line_to(double a, double b);
