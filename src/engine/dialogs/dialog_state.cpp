/*
 * Defines the one global dialog state and its reset to defaults.
 */
#include "engine/dialogs/engine_dialog.h"

EngineDialogState dialog_state;

void reset_dialog_state() { dialog_state = EngineDialogState{}; }
