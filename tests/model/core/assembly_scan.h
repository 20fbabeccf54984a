// Whether the gear can be put together, decided from its geometry alone,
// with nothing of the program's solver or geometry: the tests' own account
// of where the gear locks, to hold the sweep's answers against.
//
// The link is built for a trial height y of the top rod pin: the top pin a
// rod's length from its eccentric on the far side, the bottom pin a pin
// spacing below it and a rod's length from its eccentric, the link's centre
// of curvature a link radius from both on the axle side of the chord, and
// the lifting pin at its offset along the chord and its radius out along
// the middle radius. The hanger's misfit there is its length less the
// distance from the arm pin to the lifting pin; an assembly is a root of
// the misfit. Where a rod cannot reach, or the link would have turned a
// quarter turn, there is no link to build.
//
// Near the gear's own assembly the misfit has one hump: it rises through
// the gear's root, peaks where the lifting pin comes nearest the arm pin
// and falls through the root of the mirror assembly (the hanger turned
// over). The gear locks where the hump sinks below zero, or where its root
// would lie beyond the heights at which the link can be built. A tracker
// follows the gear's root from one angle to the next in small steps: from
// near the last root it looks for a rising sign change of the misfit,
// climbing the hump when the root has moved up it; where it passes the top
// of the hump with the misfit still negative it finds the top's height by
// golden section, and a top below zero is a lock. Where each look starts
// is carried on from the last answers, but what decides is a sign change
// or the top of the hump, so a step can only miss a lock narrower than
// itself.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/core/angles.h"
#include "model/core/gear_model.h"

namespace assembly_scan {

// The driven ends of one position: the two eccentric centres and the arm pin.
struct Drive {
  double top_x = 0, top_y = 0, bottom_x = 0, bottom_y = 0, arm_x = 0, arm_y = 0;
};

// The crank at crank_angle (radians, as turned: direction already applied)
// and the lifting arm at arm_angle from the horizontal, positive downwards.
inline Drive drive_at(const GearModel& g, double crank_angle, double arm_angle) {
  const double advance = g.advance_deg * pi / 180;
  const double t = g.ecc_throw;
  // The arm reaches from the weighshaft towards the link.
  const double toward_link = g.weighshaft_dx > g.ecc_rod_length ? -1.0 : 1.0;
  Drive d;
  d.top_x = t * std::sin(crank_angle + advance);
  d.top_y = t * std::cos(crank_angle + advance);
  d.bottom_x = -t * std::sin(crank_angle - advance);
  d.bottom_y = -t * std::cos(crank_angle - advance);
  d.arm_x = g.weighshaft_dx + toward_link * g.lifting_arm_radius * std::cos(arm_angle);
  d.arm_y = g.weighshaft_dy - g.lifting_arm_radius * std::sin(arm_angle);
  return d;
}

// The hanger's misfit with the top pin at height y; NaN where the link
// cannot be built there (a rod that cannot reach).
inline double misfit(const GearModel& g, const Drive& d, double y) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double e = g.ecc_rod_length;
  const double D = g.pin_spacing;
  const double rise = y - d.top_y;
  if (!(e * e - rise * rise >= 0)) return nan;
  const double tx = d.top_x + std::sqrt(e * e - rise * rise);
  const double ty = y;
  // The bottom pin: D from the top pin, e from the bottom eccentric, on the
  // left of the line from the top pin to that eccentric (below the top pin).
  const double gx = d.bottom_x - tx, gy = d.bottom_y - ty;
  const double gap = std::sqrt(gx * gx + gy * gy);
  if (!(gap < D + e && gap > std::fabs(D - e))) return nan;
  const double along = (D * D - e * e + gap * gap) / (2 * gap);
  const double across = std::sqrt(std::max(0.0, D * D - along * along));
  const double ux = gx / gap, uy = gy / gap;
  const double bx = tx + along * ux - across * uy;
  const double by = ty + along * uy + across * ux;
  // Up the chord, from the bottom pin to the top pin, and the middle radius
  // outwards through the chord's middle: the chord turned a quarter
  // clockwise, the link's centre of curvature on the other side (the link
  // is rigid, so its centre keeps its side of the chord).
  const double up_x = (tx - bx) / D, up_y = (ty - by) / D;
  const double out_x = up_y, out_y = -up_x;
  // Turned a quarter turn or more, the middle radius no longer points
  // along the line of stroke, and the lifting pin, the point of larger x
  // on its line, would jump to the line's other end: no place the gear
  // moves through.
  if (!(out_x > 0)) return nan;
  const double depth = std::sqrt(e * e - D * D / 4);
  const double centre_x = (tx + bx) / 2 - depth * out_x, centre_y = (ty + by) / 2 - depth * out_y;
  const double radius = e + g.pin_to_slot - g.lifting_pin_radial;
  const double offset = g.lifting_pin_circ;
  if (!(radius * radius - offset * offset >= 0)) return nan;
  const double out = std::sqrt(radius * radius - offset * offset);
  const double lx = centre_x + offset * up_x + out * out_x;
  const double ly = centre_y + offset * up_y + out * out_y;
  const double hx = d.arm_x - lx, hy = d.arm_y - ly;
  return g.hanger_length - std::sqrt(hx * hx + hy * hy);
}

// The sense in which the gear's own root rises: the misfit's slope sign at
// the centred link (top pin half the spacing up) at mid-gear on crank 0.
inline double branch_sign(const GearModel& g, double mid_gear_angle) {
  const Drive d = drive_at(g, 0, mid_gear_angle);
  const double y = g.pin_spacing / 2, h = 1e-6 * g.pin_spacing;
  return misfit(g, d, y + h) - misfit(g, d, y - h) > 0 ? 1.0 : -1.0;
}

enum class Found { root, none, undecided };

// The gear's rising root near a height, at one position. Work in u = sign * y,
// in which the gear's root rises and the hump's top lies above it.
class RootTracker {
 public:
  RootTracker(const GearModel& g, double sign) : g_(g), sign_(sign), scale_(g.pin_spacing) {}

  // From near_y (the root at the last angle, or a guess carried on from
  // it), the rising root of this drive; tolerance is the width of the
  // bracket the root is left in, probe_share (of the pin spacing) the first
  // look either side. none: the hump's top is below zero, or the root would
  // lie where the link cannot be built: no assembly.
  Found root_near(const Drive& d, double near_y, double tolerance, double& root_y,
                  double probe_share = 1e-4) {
    d_ = d;
    const double probe = probe_share * scale_;
    const double a = sign_ * near_y;
    const double fa = at(a);
    if (fa >= 0) return rising_below(a, fa, probe, tolerance, root_y);
    const double f_up = at(a + probe);
    if (f_up >= 0) return refine(a, fa, a + probe, f_up, tolerance, root_y);
    const double f_down = at(a - probe);
    // The hump has moved below the last root: its rising side is lower still.
    if (f_down >= 0) return rising_below(a - probe, f_down, probe, tolerance, root_y);
    double top = 0, f_top = 0;
    if (fa >= f_up && fa >= f_down) {
      highest(a - probe, a + probe, top, f_top);
    } else if (fa < f_up && fa < f_down) {
      return Found::undecided;  // a dip between two rises: not one hump
    } else {
      // Climb the hump the way the misfit rises, in doubling steps, until a
      // point on it or one past its top.
      const double dir = f_up > fa ? 1.0 : -1.0;
      double before = a, b = a + dir * probe, fb = dir > 0 ? f_up : f_down;
      double step = probe;
      for (int k = 0;; ++k) {
        if (k == 60) return Found::undecided;
        step *= 2;
        const double c = b + dir * step;
        const double fc = at(c);
        if (fc >= 0) {
          if (dir > 0) return refine(b, fb, c, fc, tolerance, root_y);
          return rising_below(c, fc, probe, tolerance, root_y);
        }
        if (fc <= fb) {
          highest(std::min(before, c), std::max(before, c), top, f_top);
          break;
        }
        before = b;
        b = c;
        fb = fc;
      }
    }
    if (!(f_top >= 0)) {
      top_y_ = sign_ * top;
      return Found::none;
    }
    return rising_below(top, f_top, probe, tolerance, root_y);
  }

  // After none: the height of the hump's top, from where to look next.
  double top_y() const { return top_y_; }

  int evaluations() const { return evaluations_; }

 private:
  // The misfit at u; a height where the link cannot be built counts as
  // falling far short.
  double at(double u) {
    ++evaluations_;
    const double f = misfit(g_, d_, sign_ * u);
    return std::isnan(f) ? -HUGE_VAL : f;
  }

  // From a point hi with f >= 0, down the rising side to a negative point,
  // then the root between.
  Found rising_below(double hi, double f_hi, double probe, double tolerance, double& root_y) {
    double step = probe;
    for (int k = 0; k < 60; ++k) {
      const double lo = hi - step;
      const double f_lo = at(lo);
      if (f_lo < 0) return refine(lo, f_lo, hi, f_hi, tolerance, root_y);
      hi = lo;
      f_hi = f_lo;
      step *= 2;
    }
    return Found::undecided;
  }

  // The rising root in [lo, hi] (f(lo) < 0 <= f(hi)) by the Illinois
  // variant of false position, to a bracket narrower than tolerance. A lo
  // where the link cannot be built is no sign change by itself.
  Found refine(double lo, double f_lo, double hi, double f_hi, double tolerance, double& root_y) {
    if (f_lo == -HUGE_VAL) {
      // Below lies a height where the link cannot be built: the misfit
      // changes sign before there only if it is negative at the last height
      // where the link can be built.
      double built = hi, f_built = f_hi;
      while (built - lo > 1e-13 * scale_) {
        const double m = 0.5 * (lo + built);
        const double fm = at(m);
        if (fm == -HUGE_VAL) {
          lo = m;
        } else {
          built = m;
          f_built = fm;
        }
      }
      if (f_built >= 0) {
        top_y_ = sign_ * hi;
        return Found::none;
      }
      lo = built;
      f_lo = f_built;
    }
    int side = 0;
    for (int k = 0; k < 200 && hi - lo > tolerance; ++k) {
      double m = hi - f_hi * (hi - lo) / (f_hi - f_lo);
      if (!(m > lo && m < hi)) m = 0.5 * (lo + hi);
      const double fm = at(m);
      // A misfit this small is all but closed: here is as good as the middle.
      if (std::fabs(fm) <= 1e-3 * tolerance) {
        root_y = sign_ * m;
        return Found::root;
      }
      if (fm >= 0) {
        hi = m;
        f_hi = fm;
        if (side == 1) f_lo *= 0.5;
        side = 1;
      } else {
        lo = m;
        f_lo = fm;
        if (side == -1) f_hi *= 0.5;
        side = -1;
      }
    }
    root_y = sign_ * (0.5 * (lo + hi));
    return Found::root;
  }

  // The top of a one-hump misfit on [lo, hi] by golden section.
  void highest(double lo, double hi, double& top, double& f_top) {
    const double r = (std::sqrt(5.0) - 1) / 2;
    double x1 = hi - r * (hi - lo), x2 = lo + r * (hi - lo);
    double f1 = at(x1), f2 = at(x2);
    while (hi - lo > 1e-13 * scale_) {
      if (f1 >= 0 || f2 >= 0) break;  // on the hump above zero: no need to go on
      if (f1 < f2) {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + r * (hi - lo);
        f2 = at(x2);
      } else {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - r * (hi - lo);
        f1 = at(x1);
      }
    }
    if (f1 >= f2) {
      top = x1;
      f_top = f1;
    } else {
      top = x2;
      f_top = f2;
    }
  }

  const GearModel& g_;
  double sign_;
  double scale_;
  Drive d_;
  double top_y_ = 0;
  int evaluations_ = 0;
};

// The gear followed along a way in even steps: at each point whether it
// assembles, and its root there (in a stretch where it does not, the
// height of the hump's top, from which the following point is looked at).
struct WayScan {
  std::vector<double> y;
  std::vector<char> closes;
  bool decided = true;  // false: somewhere the misfit was not one hump
  long evaluations = 0;

  bool all_close() const { return std::find(closes.begin(), closes.end(), 0) == closes.end(); }
  // The first point from `from` on at which the gear does not assemble, or
  // -1 if there is none.
  int first_gap(size_t from = 0) const {
    for (size_t k = from; k < closes.size(); ++k)
      if (!closes[k]) return static_cast<int>(k);
    return -1;
  }
};

// The crank turned (the arm at arm_angle) from from_deg to to_deg in steps
// of step_deg, starting near the root start_y; every point whose index is a
// multiple of polish_every is solved to 1e-13 of the pin spacing, the rest
// only well enough to start the next. until_gap: the scan ends at the first
// point without an assembly.
inline WayScan scan_crank(const GearModel& g, double sign, double arm_angle, int direction,
                          double start_y, double from_deg, double to_deg, double step_deg,
                          int polish_every, bool until_gap = false) {
  WayScan w;
  RootTracker t(g, sign);
  const double intervals = std::round((to_deg - from_deg) / step_deg);
  const int points = intervals >= 0 && intervals <= 1e7 ? static_cast<int>(intervals) + 1 : 1;
  double y = start_y;
  for (int k = 0; k < points; ++k) {
    const double deg = points > 1 ? from_deg + (to_deg - from_deg) * k / (points - 1) : from_deg;
    const bool polish = k % polish_every == 0;
    // Looked for from the last two answers carried on, by no more than a
    // small share of the pin spacing: only where the search begins.
    // The first probe about as far as the last answer's change of pace:
    // the root is most often found between there and the start.
    double near = y, probe = 1e-4;
    if (k >= 3 && w.closes[k - 1] && w.closes[k - 2] && w.closes[k - 3]) {
      const double move = std::clamp(y - w.y[k - 2], -1e-3 * g.pin_spacing, 1e-3 * g.pin_spacing);
      near += move;
      const double pace = std::fabs(y - 2 * w.y[k - 2] + w.y[k - 3]);
      probe = std::clamp(4 * pace / g.pin_spacing, 1e-10, 1e-4);
    }
    const Found f = t.root_near(drive_at(g, direction * deg * pi / 180, arm_angle), near,
                                (polish ? 1e-13 : 1e-9) * g.pin_spacing, y, probe);
    if (f == Found::undecided) w.decided = false;
    if (f == Found::none) y = t.top_y();
    w.y.push_back(y);
    w.closes.push_back(f == Found::root);
    if (until_gap && f != Found::root) break;
  }
  w.evaluations = t.evaluations();
  return w;
}

// The arm brought from mid-gear (the link centred, the top pin half the
// pin spacing up) to mid_gear_angle + setting on crank 0 in even steps of
// at most step_deg; the last point, the setting, and every point whose
// index is a multiple of polish_every are solved to 1e-13 of the pin
// spacing.
inline WayScan scan_arm(const GearModel& g, double sign, double mid_gear_angle, double setting,
                        double step_deg, int polish_every = 1 << 30) {
  WayScan w;
  RootTracker t(g, sign);
  const double steps_wanted = std::ceil(std::fabs(setting) * 180 / pi / step_deg - 1e-9);
  const int steps = steps_wanted >= 1 && steps_wanted <= 1e7 ? static_cast<int>(steps_wanted) : 1;
  double y = g.pin_spacing / 2;
  for (int k = 0; k <= steps; ++k) {
    const double phi = k == steps ? mid_gear_angle + setting : mid_gear_angle + setting * k / steps;
    const bool polish = k == steps || k % polish_every == 0;
    const Found f = t.root_near(drive_at(g, 0, phi), y, (polish ? 1e-13 : 1e-9) * g.pin_spacing, y);
    if (f == Found::undecided) w.decided = false;
    if (f == Found::none) y = t.top_y();
    w.y.push_back(y);
    w.closes.push_back(f == Found::root);
  }
  w.evaluations = t.evaluations();
  return w;
}

}  // namespace assembly_scan
