// Saving the current engine from a dialog (the review's save question and
// the menu's S): "Do you want to save under a NEW name (Y/N)" in the
// dialog's panel; Y asks there for the new name, which becomes the working
// name and the engine's; then the record is stored under the working name.
#pragma once

#include "dialogs/pass.h"
#include "panels/panel.h"

// question_v and name_v: the panel heights of the question and of the line
// that asks for the name.
void save_current_record(Pass& pass, const Panel& panel, double question_v, double name_v);
