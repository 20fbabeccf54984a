#include "flow/main_loop.h"

int16_t quit_requested = 0;
