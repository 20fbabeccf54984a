#include "model/core/geometry.h"

#include <algorithm>
#include <cmath>

#include "model/core/angles.h"

int16_t circle_circle(double x1, double y1, double r1, double x2, double y2, double r2,
                      int16_t side, double& x, double& y) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (!(r1 + r2 > d)) return 0;
  if (!(std::fabs(r1 - r2) < d)) return 0;
  // Both tests together give r1 > 0 and d > 0, so nothing below divides by
  // zero. beta is the angle at the first centre between the line of centres
  // and the point; rounding can carry its cosine a hair past 1 for circles
  // that all but touch, so it is held to its range.
  const double cos_beta = std::clamp((r1 * r1 + d * d - r2 * r2) / (2 * r1 * d), -1.0, 1.0);
  const double sin_beta = std::sqrt(1 - cos_beta * cos_beta);  // beta lies in [0, pi]
  // The point at the angle psi + beta (side 0) or psi - beta from +x, psi
  // being the direction of the second centre, written with the unit vector
  // (ux, uy) of that direction instead of the angle itself: the same point,
  // without the round trip through atan, acos, cos and sin, which costs most
  // of a linkage solution and loses digits when the circles nearly touch.
  const double ux = dx / d;
  const double uy = dy / d;
  const double turn = side == 0 ? sin_beta : -sin_beta;
  const double rx = x1 + r1 * (cos_beta * ux - turn * uy);
  const double ry = y1 + r1 * (cos_beta * uy + turn * ux);
  x = rx;
  y = ry;
  return 1;
}

int16_t line_circle(double x1, double y1, double x2, double y2, double xc, double yc, double r,
                    int16_t side, double& x, double& y) {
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
  while (term >= 1e-6 * sum) {
    term = 2.0 * term * x * x / (2 * n + 1);
    sum = sum + term;
    n = n + 1;
  }
  return std::exp(-x * x) * (2.0 * sum) / std::sqrt(pi);
}
