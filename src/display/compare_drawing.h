// Drawing the compare screen: the pick (the stored engines listed, one
// marked) or the comparison (the dimensions of both engines with the
// differing ones marked, the engines and what they are compared on, the
// figures of merit side by side, and both engines' rows paired in one
// table, or the plots of both gears in its place).
#pragma once

#include "display/compare_screen.h"

// The whole screen, on light grey.
void draw_compare_screen(CompareScreen& screen);

// A dimension's value as --compare prints it: six decimals, a whole
// number for admission and the rocker type.
std::string compared_value_text(int dimension, double value);
