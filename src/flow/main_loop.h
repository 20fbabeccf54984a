// The program: the title screen and the passes of the main loop, each
// ending in the main menu (main_menu.h).
#pragma once

#include <cstdint>

#include "dialogs/pass.h"

constexpr const char* program_version = "Version C-3";

// Title, then passes until Quit; returns normally after Quit (the caller
// ends with status 0). Failures end the program through the endings of
// platform/program_end.h. The engine being worked on is pass, from pass to
// pass of the loop (the form without one makes its own).
void run_program(Pass& pass);
void run_program();

// Runs the program to its end and gives its exit status: 0 after Quit, the
// status of the ending otherwise (platform/program_end.h names them); an
// error nothing else caught is reported on the standard error and gives 1.
// The command line and the web page both end through it.
int run_program_to_status();

// The pieces of run_program, for tests.
// The title, then 5000 ms; starts the graphics (a black background).
void run_title_screen();
// One pass on the engine being worked on: engine choice to the menu's
// return, giving the menu's quit_requested (1: quit). Starts the graphics
// afresh (a black background) and sets it light grey for the sweep and the
// menu.
int16_t run_main_loop_pass(Pass& pass);
