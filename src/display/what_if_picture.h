// The what-if screen's small drawing of the gear.
#pragma once

#include "display/what_if_screen.h"

// The gear at the pass's setting, crank position 0, in the picture panel:
// the gear as it was in white, the changed gear over it.
void draw_gear_picture(WhatIfScreen& screen);
