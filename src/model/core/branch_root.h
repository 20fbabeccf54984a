// Root finding along one branch of a residual f(y) with two roots and a
// peak between them: the hanger residual is largest where the lifting pin
// comes nearest the arm pin, and falls on either side, so it has the
// gear's own root on one side of the peak and the mirror assembly's (the
// hanger turned over) on the other. Where the gear locks the peak has sunk
// below zero and both roots are gone.
//
// The search runs in u = sign * y, chosen so that the wanted root is the
// one where f rises and the peak lies above it. It is Newton's method on
// the residual and its slope, held to the rising side: a point past the
// peak sends the search back down, a bracket of a negative point below a
// positive one is never left, and a bracket of the peak with the residual
// negative on both sides and no room to reach zero between is a lock. The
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
  merged,      // no root on this branch here: the two roots have merged and gone (or the
               // residual jumps across zero with no root between)
  not_finite,  // the residual gave a value that is not a finite number
  exhausted,   // no answer within the evaluations allowed
};

struct BranchRoot {
  double y = 0;
  BranchEnd end = BranchEnd::exhausted;
  int evaluations = 0;
};

struct BranchSearch {
  double sign = 1;       // +1 or -1: the wanted root is where f rises with sign * y
  double tolerance = 0;  // a Newton step this small ends the search at that point
  double max_step = 0;   // the longest step Newton's method may take
  double probe = 0;      // first step back from a point past the peak (doubles)
  int max_evaluations = 64;
};

// residual(y) returns ResidualValue and may keep what it built at y: the
// search's last call is at the root it returns.
template <class Residual>
BranchRoot follow_branch(Residual&& residual, double start, const BranchSearch& how) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const double s = how.sign;
  // Everything below in u. lo: f < 0 below the root; hi: f >= 0 above it;
  // right: past the peak with f < 0. NaN when not yet met.
  double lo = nan, lo_f = 0, lo_df = 0;
  double hi = nan;
  double right = nan, right_f = 0, right_df = 0;
  double probe = how.probe;
  double u = s * start;
  auto at = [&](double at_u, BranchEnd end, int n) { return BranchRoot{s * at_u, end, n}; };
  for (int n = 1; n <= how.max_evaluations; ++n) {
    const ResidualValue v = residual(s * u);
    const double f = v.f;
    const double df = s * v.df;
    if (!std::isfinite(f) || !std::isfinite(df)) return at(u, BranchEnd::not_finite, n);

    double next;
    if (df > 0) {
      if (f == 0) return at(u, BranchEnd::root, n);
      const double step = -f / df;
      if (std::fabs(step) <= how.tolerance) return at(u, BranchEnd::root, n);
      next = u + std::clamp(step, -how.max_step, how.max_step);
    } else {
      next = u - probe;  // past the peak: the rising side lies below
      probe *= 2;
    }

    if (f >= 0) {
      if (std::isnan(hi) || u < hi) hi = u;
      if (!std::isnan(lo) && !(lo < hi)) lo = nan;
    } else if ((df > 0 && (std::isnan(hi) || u < hi)) || (!std::isnan(hi) && u < hi)) {
      if (std::isnan(lo) || u > lo) {
        lo = u;
        lo_f = f;
        lo_df = df;
      }
    } else if (std::isnan(right) || u < right) {
      right = u;
      right_f = f;
      right_df = df;
    }

    if (!std::isnan(lo) && !std::isnan(hi)) {
      // A negative point below a positive one: a rising root lies between.
      if (!(hi - lo > how.tolerance)) {
        // Narrower than the tolerance without a Newton step that small: the
        // slope here is all but flat, the two roots all but one. Or the
        // residual jumps across zero here (the link's construction taking
        // another of its points), and a point of the bracket misses by far
        // more than any slope could carry across it: no root at all.
        auto closes = [&](double at_f, double at_df) {
          return std::fabs(at_f) <= 2 * how.tolerance * (1 + std::fabs(at_df));
        };
        if (df > 0 && (u == lo || u == hi) && closes(f, df)) return at(u, BranchEnd::root, n);
        next = 0.5 * (lo + hi);
        const ResidualValue last = residual(s * next);
        if (!std::isfinite(last.f) || !std::isfinite(last.df))
          return at(next, BranchEnd::not_finite, n + 1);
        const bool rising_root = s * last.df > 0 && closes(last.f, last.df);
        return at(next, rising_root ? BranchEnd::root : BranchEnd::merged, n + 1);
      }
      if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    } else if (!std::isnan(lo) && !std::isnan(right) && lo < right) {
      // The peak lies between, with the residual below zero on both sides.
      // Model the residual there as a parabola: its slope falls linearly
      // from lo to right; the peak is where the slope is zero.
      const double width = right - lo;
      const double curvature = (right_df - lo_df) / width;  // < 0
      if (!(width > how.tolerance) || !(curvature < 0)) return at(u, BranchEnd::merged, n);
      const double peak = lo - lo_df / curvature;
      const double peak_value = lo_f - lo_df * lo_df / (2 * curvature);
      // Both sides' tangents below zero across the whole bracket, and the
      // parabola through them too: the residual cannot reach zero here.
      const bool tangents_below = lo_f + lo_df * width < 0 && right_f - right_df * width < 0;
      if (tangents_below && peak_value < 0) return at(u, BranchEnd::merged, n);
      // A peak estimated at the very edge of the bracket would shrink it by
      // next to nothing: halve it instead.
      const double margin = width / 16;
      next = (peak > lo + margin && peak < right - margin) ? peak : 0.5 * (lo + right);
    }
    u = next;
  }
  return at(u, BranchEnd::exhausted, how.max_evaluations);
}
