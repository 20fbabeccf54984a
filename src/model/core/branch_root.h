// Root finding along one branch of a residual that has two roots close
// together: the one wanted, where sign * f rises through zero, and another
// where it falls back through zero. Between them sign * f has a peak; where
// the gear locks the peak sinks below zero and both roots are gone.
//
// The search is Newton's method on the residual and its slope, held to the
// rising side: a point past the peak (slope not rising) sends the search
// back below it, a bracket of a negative point below a positive one is
// never left, and a bracket of the peak with the residual negative on both
// sides and no room for it to reach zero between them is a lock. The
// residual's context travels in the callable, so nothing is shared.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

struct ResidualValue {
  double f = 0;   // the residual
  double df = 0;  // its slope with respect to the unknown
};

enum class BranchEnd : int16_t {
  root,        // found: the last evaluation was at the root returned
  merged,      // no root on this branch here: the two roots have merged and gone
  not_finite,  // the residual gave a value that is not a finite number
  exhausted,   // no answer within the evaluations allowed
};

struct BranchRoot {
  double y = 0;
  BranchEnd end = BranchEnd::exhausted;
  int evaluations = 0;
};

struct BranchSearch {
  double sign = 1;       // +1 or -1: the wanted root is where sign * f rises
  double tolerance = 0;  // a Newton step this small ends the search at that point
  double max_step = 0;   // the longest step Newton's method may take
  double probe = 0;      // first step down from a point past the peak (doubles)
  int max_evaluations = 64;
};

// residual(y) returns ResidualValue and may keep what it built at y: the
// search's last call is at the root it returns.
template <class Residual>
BranchRoot follow_branch(Residual&& residual, double start, const BranchSearch& how) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // lo: sign * f < 0 below the root; hi: sign * f > 0, above it; right: past
  // the peak with sign * f < 0. NaN when not yet met.
  double lo = nan, lo_g = 0, lo_dg = 0;
  double hi = nan;
  double right = nan, right_g = 0, right_dg = 0;
  double probe = how.probe;
  double y = start;
  for (int n = 1; n <= how.max_evaluations; ++n) {
    const ResidualValue v = residual(y);
    const double g = how.sign * v.f;
    const double dg = how.sign * v.df;
    if (!std::isfinite(g) || !std::isfinite(dg)) return {y, BranchEnd::not_finite, n};

    double next;
    if (dg > 0) {
      if (g == 0) return {y, BranchEnd::root, n};
      const double step = -g / dg;
      if (std::fabs(step) <= how.tolerance) return {y, BranchEnd::root, n};
      next = y + std::clamp(step, -how.max_step, how.max_step);
    } else {
      next = y - probe;  // past the peak: the rising side lies below
      probe *= 2;
    }

    if (g >= 0) {
      if (std::isnan(hi) || y < hi) hi = y;
      if (!std::isnan(lo) && !(lo < hi)) lo = nan;
    } else if ((dg > 0 && (std::isnan(hi) || y < hi)) || (!std::isnan(hi) && y < hi)) {
      if (std::isnan(lo) || y > lo) {
        lo = y;
        lo_g = g;
        lo_dg = dg;
      }
    } else if (std::isnan(right) || y < right) {
      right = y;
      right_g = g;
      right_dg = dg;
    }

    if (!std::isnan(lo) && !std::isnan(hi)) {
      // A negative point below a positive one: a rising root lies between.
      if (!(hi - lo > how.tolerance)) {
        // Narrower than the tolerance without a Newton step that small: the
        // slope here is all but flat, the two roots all but one.
        if (dg > 0 && (y == lo || y == hi)) return {y, BranchEnd::root, n};
        next = 0.5 * (lo + hi);
        const ResidualValue last = residual(next);
        if (!std::isfinite(last.f) || !std::isfinite(last.df))
          return {next, BranchEnd::not_finite, n + 1};
        return {next, how.sign * last.df > 0 ? BranchEnd::root : BranchEnd::merged, n + 1};
      }
      if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    } else if (!std::isnan(lo) && !std::isnan(right) && lo < right) {
      // The peak lies between, with the residual below zero on both sides.
      // Model the residual there as a parabola: its slope falls linearly
      // from lo to right; the peak is where the slope is zero.
      const double width = right - lo;
      const double curvature = (right_dg - lo_dg) / width;  // < 0
      if (!(width > how.tolerance) || !(curvature < 0)) return {y, BranchEnd::merged, n};
      const double peak = lo - lo_dg / curvature;
      const double peak_value = lo_g - lo_dg * lo_dg / (2 * curvature);
      // Both sides' tangents below zero across the whole bracket, and the
      // parabola through them too: the residual cannot reach zero here.
      const bool tangents_below = lo_g + lo_dg * width < 0 && right_g - right_dg * width < 0;
      if (tangents_below && peak_value < 0) return {y, BranchEnd::merged, n};
      // A peak estimated at the very edge of the bracket would shrink it by
      // next to nothing: halve it instead.
      const double margin = width / 16;
      next = (peak > lo + margin && peak < right - margin) ? peak : 0.5 * (lo + right);
    }
    y = next;
  }
  return {y, BranchEnd::exhausted, how.max_evaluations};
}
