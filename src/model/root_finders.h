// One-dimensional root finders. A finder returns a root or ends the program
// with its message on stderr, one key, status 1. The pass counter runs from
// 0 to max_iter inclusive.
// Kept for completeness; no caller in the program: the linkage is solved by
// the model core's own search along the gear's branch (core/branch_root.h).
#pragma once

#include <cstdint>

// A function of one double with no context: whatever it needs is
// program-wide state.
using RootFunction = double (*)(double);

double newrap(RootFunction f, RootFunction df, double x, double tol, int16_t max_iter);
double bisect(RootFunction f, double a, double b, double tol, int16_t max_iter);
// The last evaluation of f is always at the value returned.
double secant(RootFunction f, double x1, double x2, double tol, int16_t max_iter);
