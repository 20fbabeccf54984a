// The mouse driver's functions, answered by the backend in use.
#include "platform/mouse.h"

#include "platform/backend.h"

// Passes each mouse call straight to whatever backend() returns at that moment and keeps no state
// here, so position, buttons, visibility and limits belong to that backend.
void mouse_driver_show() { backend().mouse_show(); }
void mouse_driver_hide() { backend().mouse_hide(); }
int16_t mouse_driver_read(int16_t& column, int16_t& row) { return backend().mouse_read(column, row); }
void mouse_driver_set_position(int16_t column, int16_t row) { backend().mouse_set_position(column, row); }
void mouse_driver_limit_x(int16_t min, int16_t max) { backend().mouse_limit_x(min, max); }
void mouse_driver_limit_y(int16_t min, int16_t max) { backend().mouse_limit_y(min, max); }
