// The main menu: seven entries in a green panel at the upper left.
#pragma once

#include <cstdint>

#include "dialogs/pass.h"

// Seven entries on the pass; returns only after entry 5 (quit_requested 0:
// another pass) or entry 6 (quit_requested 1), both of which close the
// record file first, and gives quit_requested. Every other key code is
// ignored and the menu drawn again over itself. Sets the background colour
// light grey.
int16_t run_main_menu(Pass& pass);
