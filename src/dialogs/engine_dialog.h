// The engine dialogs: one operation whose mode selects what it does, on the
// pass it is given. Each mode is a file of its own (select_engine.h,
// review_dimensions.h, save_or_delete.h, adjust_lifting_arm.h); this one
// only chooses among them.
#pragma once

#include <cstdint>

#include "dialogs/pass.h"

enum EngineDialogMode : int16_t {
  review_dimensions = 0,
  select_engine = 1,
  save_or_delete = 2,
  close_record_file = 3,
  adjust_lifting_arm = 4,
};

// Any other mode does nothing.
void engine_dialog(int16_t mode, Pass& pass);
