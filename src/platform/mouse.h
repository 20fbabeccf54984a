// The mouse, on the window's pointer or, headless, a scripted pointer.
// Positions are pixels of the graphics screen, row 0 at the top;
// buttons: bit 0 left, bit 1 right. Only the mouse operations of
// panels/mouse_ops.h call these, and the program calls none of those.
#pragma once

#include <cstdint>

void mouse_driver_show();
void mouse_driver_hide();
int16_t mouse_driver_read(int16_t& column, int16_t& row);  // returns the buttons
void mouse_driver_set_position(int16_t column, int16_t row);
void mouse_driver_limit_x(int16_t min, int16_t max);
void mouse_driver_limit_y(int16_t min, int16_t max);
