#include "panels/panel.h"

int16_t screen_max_x = 0;
int16_t screen_max_y = 0;
