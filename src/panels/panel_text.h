// Formatted text on the graphics screen, placed by its top-left corner at a
// panel or screen point, in the current colour and text style. A formatted
// text longer than 139 characters is cut there.
#pragma once

#include <cstdint>

#include "panels/panel.h"

constexpr int panel_text_buffer = 140;

int panel_printf(const Panel& p, double u, double v, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int screen_printf(double a, double b, const char* format, ...) __attribute__((format(printf, 3, 4)));
// These two draw the text, then move their point down one line (a text
// height and 2 pixels); pixel_printf_line's line counts pixels up from the
// bottom row. Kept for completeness; no caller in the program.
int screen_printf_line(double& a, double& b, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int pixel_printf_line(int16_t& column, int16_t& line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
