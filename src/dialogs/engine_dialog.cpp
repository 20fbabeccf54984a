#include "dialogs/engine_dialog.h"

#include <algorithm>
#include <cstring>

#include "records/record_file.h"

EngineDialogState dialog_state;

void reset_dialog_state() { dialog_state = EngineDialogState{}; }

std::string working_name_text() {
  const auto& field = dialog_state.working_name;
  const auto end = std::find(field.begin(), field.end(), '\0');
  return std::string(field.begin(), end == field.end() ? field.end() - 1 : end);
}

void set_working_name(const std::string& name) {
  auto& field = dialog_state.working_name;
  field.fill('\0');
  std::memcpy(field.data(), name.data(), std::min(name.size(), field.size() - 1));
}

void name_current_record_from_working_name() {
  // The name and its terminator only: the bytes after it mean nothing but
  // stay as they stand, so a name kept by Enter alone leaves the record as
  // it was stored, byte for byte.
  const std::string name = working_name_text();
  std::memcpy(current_record.name.data(), name.c_str(), name.size() + 1);
}

void engine_dialog(int16_t mode) {
  switch (mode) {
    case review_dimensions: run_dimension_review(); break;
    case select_engine: run_engine_selection(); break;
    case save_or_delete: run_save_or_delete(); break;
    case close_record_file: run_close_record_file(); break;
    case adjust_lifting_arm: run_lifting_arm_adjustment(); break;
    default: break;
  }
}
