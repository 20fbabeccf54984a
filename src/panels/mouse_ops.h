// Mouse operations in the terms of panels and normalised coordinates.
// Kept for completeness; no caller in the program (it is driven by the
// keyboard alone).
#pragma once

#include <cstdint>

#include "panels/panel.h"

void mouse_show();
void mouse_hide();
int16_t mouse_read(int16_t& column, int16_t& row);
void mouse_set_position(int16_t column, int16_t row);
void mouse_limit_x(int16_t min, int16_t max);
void mouse_limit_y(int16_t min, int16_t max);
void mouse_limit_box(int16_t left, int16_t top, int16_t right, int16_t bottom);
void mouse_enter_panel(const Panel& p);
int16_t mouse_read_panel(const Panel& p, double& u, double& v);
int16_t mouse_read_screen(double& a, double& b);
