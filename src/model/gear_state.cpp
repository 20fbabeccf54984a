/*
 * Holds the single shared gear_state and restores its default member values.
 */
#include "model/gear_state.h"

GearState gear_state;

void reset_gear_state() { gear_state = GearState{}; }
