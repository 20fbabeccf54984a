/*
 * Holds two global objects and sets both back to their starting values.
 */
#include "flow/main_loop.h"

int16_t quit_requested = 0;
Panel menu_panel;

void reset_flow_state() {
  quit_requested = 0;
  menu_panel = Panel{};
}
