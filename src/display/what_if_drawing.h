// Drawing the what-if screen, and the prompt its value field is typed at.
#pragma once

#include "display/what_if_screen.h"

// The whole screen, on light grey.
void draw_what_if_screen(WhatIfScreen& screen);

// Where the value field types: a panel point of the entry panel.
struct ValueField {
  double u = 0;
  double v = 0;
};

// The entry panel drawn afresh with the prompt for a new value of the
// picked dimension; the field is to be read at the point returned.
ValueField draw_value_prompt(WhatIfScreen& screen);
