// The main menu: seven entries in a green panel at the upper left.
#pragma once

#include <cstdint>

#include "panels/panel.h"

extern int16_t quit_requested;
extern Panel menu_panel;  // the menu's geometry, drawn afresh on every wait

// Seven entries; returns only after entry 5 (quit_requested 0: another pass)
// or entry 6 (quit_requested 1), both of which close the record file first.
// Every other key code is ignored and the menu drawn again over itself.
// Sets the background colour light grey.
void run_main_menu();

// Quit flag and menu panel back to their starting values, for tests.
void reset_flow_state();
