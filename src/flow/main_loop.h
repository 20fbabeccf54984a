// The program: the title screen and the passes of the main loop, each
// ending in the main menu (main_menu.h).
#pragma once

constexpr const char* program_version = "Version C-3";

// Title, then passes until Quit; returns normally after Quit (the caller
// ends with status 0). Failures end the program through the endings of
// platform/program_end.h.
void run_program();

// The pieces of run_program, for tests.
// The title, then 5000 ms; starts the graphics (a black background).
void run_title_screen();
// One pass: engine choice to the menu's return. Starts the graphics afresh
// (a black background) and sets it light grey for the sweep and the menu.
void run_main_loop_pass();
