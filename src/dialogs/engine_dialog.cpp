/*
 * Routes a mode number to a single operation and passes the caller's Pass on by reference, so what
 * that operation changes there is still in place afterwards.
 */
#include "dialogs/engine_dialog.h"

#include "dialogs/adjust_lifting_arm.h"
#include "dialogs/review_dimensions.h"
#include "dialogs/save_or_delete.h"
#include "dialogs/select_engine.h"

void engine_dialog(int16_t mode, Pass& pass) {
  switch (mode) {
    case review_dimensions: run_dimension_review(pass); break;
    case select_engine: run_engine_selection(pass); break;
    case save_or_delete: run_save_or_delete(pass); break;
    case close_record_file: run_close_record_file(pass); break;
    case adjust_lifting_arm: run_lifting_arm_adjustment(pass); break;
    default: break;
  }
}
