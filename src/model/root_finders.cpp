#include "model/root_finders.h"

#include <cmath>

#include "platform/key_endings.h"
#include "platform/program_end.h"

// Where a step cannot be formed (a zero divisor, or a step that is not a
// finite number) no later pass could do better, so the finder gives up at
// once with its own non-convergence message rather than computing on with
// infinities or NaN.

namespace {

constexpr const char* press_any_key = "Press any key\n\n";

[[noreturn]] void fail_newrap() {
  end_after_stderr_text_and_key(1, "maximum number of iterations exceeded in newrap()\n%s", press_any_key);
}
[[noreturn]] void fail_bisect() {
  end_after_stderr_text_and_key(1, "maximum number of iterations exceeded in bisect()\n%s", press_any_key);
}
[[noreturn]] void fail_secant() {
  end_after_stderr_text_and_key(1, "maximum number of iterations exceeded in secant()\n%s", press_any_key);
}

// The sign tests of bisection, written without the product so that two tiny
// values of opposite sign cannot underflow to a product of zero.
bool opposite_signs(double a, double b) { return (a < 0 && b > 0) || (a > 0 && b < 0); }
bool product_not_positive(double a, double b) {
  return (a <= 0 && b >= 0) || (a >= 0 && b <= 0);
}
}  // namespace

double newrap(RootFunction f, RootFunction df, double x, double tol, int16_t max_iter) {
  for (int i = 0; i <= max_iter; ++i) {
    const double fx = f(x);
    const double dfx = df(x);
    if (dfx == 0) fail_newrap();  // a flat tangent gives no step
    const double x_new = x - fx / dfx;
    if (!std::isfinite(x_new)) fail_newrap();
    if (std::fabs(x_new - x) <= tol) return x_new;
    x = x_new;
  }
  fail_newrap();
}

double bisect(RootFunction f, double a, double b, double tol, int16_t max_iter) {
  const double fa = f(a);
  const double fb = f(b);
  if (!opposite_signs(fa, fb)) end_after_stderr_text_and_key(1, "Root must be bracketed Press any key\n\n");
  for (int i = 0; i <= max_iter; ++i) {
    const double mid = (a + b) / 2;
    if (std::fabs(b - a) <= tol) return mid;
    const double f_mid = f(mid);
    const double f_a = f(a);
    if (product_not_positive(f_mid, f_a)) {
      b = mid;
    } else {
      a = mid;
    }
  }
  fail_bisect();
}

double secant(RootFunction f, double x1, double x2, double tol, int16_t max_iter) {
  const double f1 = f(x1);
  const double f2 = f(x2);
  double latest = x2, f_latest = f2, previous = x1, f_previous = f1;
  if (std::fabs(f1) < std::fabs(f2)) {
    latest = x1;
    f_latest = f1;
    previous = x2;
    f_previous = f2;
  }
  for (int i = 0; i <= max_iter; ++i) {
    double dx;
    if (f_latest == 0) {
      dx = 0;  // the latest estimate is a root already: no step, whatever f_previous is
    } else if (f_latest == f_previous) {
      fail_secant();  // a level chord gives no step
    } else {
      dx = (previous - latest) * f_latest / (f_latest - f_previous);
    }
    if (!std::isfinite(dx)) fail_secant();
    previous = latest;
    f_previous = f_latest;
    latest = latest + dx;
    f_latest = f(latest);
    if (std::fabs(dx) < tol || f_latest == 0) return latest;
  }
  fail_secant();
}
