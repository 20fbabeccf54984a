// Plane-geometry primitives on model coordinates. Each returns 1 when it
// found a point and 0 when there is none; with 0 the outputs are left
// exactly as they were. Directions are counter-clockwise from +x.
#pragma once

#include <cstdint>

// side 0: the intersection left of the directed line from centre 1 to
// centre 2; any other side: the one to the right.
int16_t circle_circle(double x1, double y1, double r1, double x2, double y2, double r2,
                      int16_t side, double& x, double& y);
// side 0: the intersection with the larger x (upper one on a vertical line).
// A line that only touches the circle counts as missing it, except a
// vertical line, which gives the touching point.
int16_t line_circle(double x1, double y1, double x2, double y2, double xc, double yc, double r,
                    int16_t side, double& x, double& y);
// Kept for completeness; no caller in the program.
int16_t line_line(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4, double& x, double& y);
// Kept for completeness; no caller in the program.
double error_function(double x);
