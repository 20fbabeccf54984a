// Saving or deleting the engine's record from the main menu, and closing
// the record file when the menu is left (engine_dialog in modes
// save_or_delete and close_record_file).
#pragma once

#include "dialogs/pass.h"

void run_save_or_delete(Pass& pass);
void run_close_record_file(Pass& pass);
