// Panels and drawing in normalised coordinates. Every pixel position is the
// screen size times a fraction, the fraction of a pixel dropped; to_pixel
// does the dropping and keeps NaN and huge values from reaching an integer.
#include "panels/panel.h"

#include <array>

#include "graphics/device.h"

namespace {

// The screen size as a double before multiplying, so no product is formed
// in 16 bits.
double max_x() { return static_cast<double>(screen_max_x()); }
double max_y() { return static_cast<double>(screen_max_y()); }

int16_t panel_radius(const Panel& p, double r) { return to_pixel(max_x() * (p.width * r)); }

}  // namespace

int16_t panel_column(const Panel& p, double u) { return to_pixel(max_x() * (p.width * u + p.x)); }

int16_t panel_row(const Panel& p, double v) { return to_pixel(max_y() * ((1 - p.y) - p.height * v)); }

int16_t screen_column(double a) { return to_pixel(max_x() * a); }

int16_t screen_row(double b) { return to_pixel(max_y() * (1 - b)); }

void draw_panel(Panel& p, double x, double y, double width, double height, int16_t outline_colour,
                int16_t fill_colour) {
  p.x = x;
  p.y = y;
  p.width = width;
  p.height = height;
  p.outline_colour = outline_colour;
  p.fill_colour = fill_colour;

  const int left = to_pixel(max_x() * x);
  const int right = to_pixel(max_x() * (x + width));
  const int top = to_pixel(max_y() * ((1 - y) - height));
  const int bottom = to_pixel(max_y() * (1 - y));

  // The colour and fill stay set (see panel.h): callers write text in the
  // outline colour straight after drawing a panel.
  set_colour(outline_colour);
  set_fill_style(solid_fill, fill_colour);
  const std::array<Point, 4> corners{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
  fill_poly(corners);
}

void outline_panel(const Panel& p, int16_t colour) {
  // The inset is a fraction of the screen, so the frame sits the same number
  // of pixels inside every panel whatever its size. On a panel narrower than
  // twice the inset the edges cross; the rectangle is drawn all the same.
  set_colour(colour);
  rectangle(to_pixel(max_x() * (p.x + 0.01)), to_pixel(max_y() * ((1 - p.y) - 0.01)),
            to_pixel(max_x() * ((p.width + p.x) - 0.01)),
            to_pixel(max_y() * (((1 - p.y) - p.height) + 0.01)));
}

void panel_move_to(const Panel& p, double u, double v) { move_to(panel_column(p, u), panel_row(p, v)); }

void panel_line_to(const Panel& p, double u, double v) { line_to(panel_column(p, u), panel_row(p, v)); }

void panel_bar(const Panel& p, double u, double v, double du, double dv, int16_t colour) {
  // Only the fill changes: the drawing colour stays what the caller set.
  set_fill_style(solid_fill, colour);
  bar(panel_column(p, u), panel_row(p, v + dv), panel_column(p, u + du), panel_row(p, v));
}

void panel_circle(const Panel& p, double u, double v, double r) {
  circle(panel_column(p, u), panel_row(p, v), panel_radius(p, r));
}

void panel_arc(const Panel& p, double u, double v, double start_deg, double end_deg, double r) {
  arc(panel_column(p, u), panel_row(p, v), to_pixel(start_deg), to_pixel(end_deg), panel_radius(p, r));
}

void screen_move_to(double a, double b) { move_to(screen_column(a), screen_row(b)); }

void screen_line_to(double a, double b) { line_to(screen_column(a), screen_row(b)); }
