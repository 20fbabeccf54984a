// The program: title screen, the passes of the main loop, the main menu.
#pragma once

#include <cstdint>

#include "panels/panel.h"

constexpr const char* program_version = "Version C-3";

extern int16_t quit_requested;
extern Panel menu_panel;  // the menu's geometry, drawn afresh on every wait

// Seven entries; returns only after entry 5 (quit_requested 0: another pass)
// or entry 6 (quit_requested 1), both of which close the record file first.
// Every other key code is ignored and the menu drawn again over itself.
void run_main_menu();
// Title, then passes until Quit; returns normally after Quit (the caller
// ends with status 0). Failures end the program through the endings of
// platform/program_end.h.
void run_program();

// The pieces of run_program, for tests.
void run_title_screen();  // the title, then 5000 ms
void run_main_loop_pass();  // one pass: engine choice to the menu's return

// Quit flag and menu panel back to their starting values, for tests.
void reset_flow_state();
