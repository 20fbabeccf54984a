/*
 * Finds plane intersections in closed form and sums an error-function series. The intersection
 * routines share one contract: 1 with x and y written, or 0 with both left untouched, so callers
 * must test the result before using the point.
 */
#include "model/geometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double pi = 3.141592653589793;
}

// Turns from the line of centres by beta, the cosine-rule angle at the first centre. Centres (0,
// 0) and (6, 0) with radii 5 give cos_beta 0.6: side 0 yields (3, 4), any other side (3, -4).
int16_t circle_circle(double x1, double y1, double r1, double x2, double y2, double r2,
                      int16_t side, double& x, double& y) {
  const double d = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  // The negated form also refuses NaN.
  if (!(r1 + r2 > d)) return 0;
  if (!(std::fabs(r1 - r2) < d)) return 0;
  // Both tests together give r1 > 0 and d > 0, so nothing below divides by
  // zero. Rounding can carry the cosine a hair past 1 for circles that all
  // but touch; it is held to the range acos accepts.
  const double cos_beta = (r1 * r1 + d * d - r2 * r2) / (2 * r1 * d);
  const double beta = std::acos(std::clamp(cos_beta, -1.0, 1.0));
  double gamma;
  if (x1 == x2) {
    gamma = (y2 - y1) * (pi / 2) / std::fabs(y2 - y1);
  } else {
    gamma = std::atan((y2 - y1) / (x2 - x1));
  }
  // atan covers only the right half-plane, so a second centre to the left needs half a turn more.
  const double psi = x2 >= x1 ? gamma : gamma + pi;
  const double angle = side == 0 ? psi + beta : psi - beta;
  const double rx = x1 + r1 * std::cos(angle);
  const double ry = y1 + r1 * std::sin(angle);
  x = rx;
  y = ry;
  return 1;
}

int16_t line_circle(double x1, double y1, double x2, double y2, double xc, double yc, double r,
                    int16_t side, double& x, double& y) {
  // Side 0 takes the greater y on a vertical line, but the greater x on any other.
  const double s = side == 0 ? 1.0 : -1.0;
  if (x1 == x2) {
    if (!(std::fabs(xc - x1) <= r)) return 0;
    const double ry = yc + s * std::sqrt(r * r - (x1 - xc) * (x1 - xc));
    x = x1;
    y = ry;
    return 1;
  }
  const double m = (y1 - y2) / (x1 - x2);
  const double b = y1 - m * x1;
  const double c = (b - yc) * (b - yc) + xc * xc - r * r;
  const double u = xc - m * (b - yc);
  const double q = (1 + m * m) * c;
  // Real roots of (1 + m*m)x^2 - 2ux + c = 0 need u*u above q.
  if (!(q < u * u)) return 0;
  const double rx = (u + s * std::sqrt(u * u - q)) / (1 + m * m);
  const double ry = m * rx + b;
  x = rx;
  y = ry;
  return 1;
}

int16_t line_line(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4, double& x, double& y) {
  const bool a_vertical = x1 == x2;
  const bool b_vertical = x3 == x4;
  if (a_vertical && b_vertical) return 0;
  if (a_vertical) {
    const double mb = (y3 - y4) / (x3 - x4);
    const double bb = y3 - mb * x3;
    const double ry = mb * x1 + bb;
    x = x1;
    y = ry;
    return 1;
  }
  if (b_vertical) {
    const double ma = (y1 - y2) / (x1 - x2);
    const double ba = y1 - ma * x1;
    const double ry = ma * x3 + ba;
    x = x3;
    y = ry;
    return 1;
  }
  const double ma = (y1 - y2) / (x1 - x2);
  const double ba = y1 - ma * x1;
  const double mb = (y3 - y4) / (x3 - x4);
  const double bb = y3 - mb * x3;
  // Equal slopes, coincident lines included, would divide by zero below.
  if (ma == mb) return 0;
  const double rx = (ba - bb) / (mb - ma);
  const double ry = (ba * mb - bb * ma) / (mb - ma);
  x = rx;
  y = ry;
  return 1;
}

double error_function(double x) {
  if (x <= 0 || x >= 4) return x == 0 ? 0.0 : 1.0;
  double term = x;
  double sum = x;
  int n = 1;
  // Terms may grow at first (x = 3 goes from 3 to 18), so the stop is relative to the sum.
  while (term >= 1e-6 * sum) {
    term = 2.0 * term * x * x / (2 * n + 1);
    sum = sum + term;
    n = n + 1;
  }
  return std::exp(-x * x) * (2.0 * sum) / std::sqrt(pi);
}
