// The graphics screen as the panels know it: opened by start_graphics.
#pragma once

#include <cstdint>

// Largest pixel column and row of the screen, from which every pixel
// position of a panel is computed: the graphics device's own size (that of
// the screen last opened), never a copy of it.
int16_t screen_max_x();
int16_t screen_max_y();

// Opens the graphics screen (ending the program on failure) with every
// drawing setting at its start-up value (a black background among them)
// and the small font at user size 1/1 by 3/2, full-screen viewport,
// cleared. On failure: "Graphics error: <message>", the failure hint if one
// is set, "Press any key to halt:", one key, status 1.
void start_graphics();

// An extra line (without its line end) printed after the graphics error
// message, e.g. to suggest running headless when no display was found.
// nullptr or "" removes it.
void set_graphics_failure_hint(const char* line);
const char* graphics_failure_hint();  // "" when none is set

// No failure hint, for tests.
void reset_screen_state();
