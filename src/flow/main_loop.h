// The program: title screen, the passes of the main loop, the main menu.
#pragma once

#include <cstdint>

extern int16_t quit_requested;

void run_main_menu();
// Title, then passes until Quit; returns normally after Quit (the caller
// ends with status 0). Failures end the program through end_program.
void run_program();
