// The pieces of the what-if screen's drawing that its keys and its picture
// file need: the prompt of the value field, and the drawing of the gear.
#pragma once

#include "display/what_if_screen.h"

// Where the value field types: a panel point of the entry panel.
struct ValueField {
  double u = 0;
  double v = 0;
};

// The entry panel drawn afresh with the prompt for a new value of the
// picked dimension; the field is to be read at the point returned.
ValueField draw_value_prompt(WhatIfScreen& screen);

// The small drawing of the gear at the pass's setting, crank position 0:
// the gear as it was in white, the changed gear over it.
void draw_gear_picture(WhatIfScreen& screen);
