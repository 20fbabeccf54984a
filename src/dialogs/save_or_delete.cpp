// Saving or deleting the current engine's record from the main menu, and
// closing the record file when the menu is left.
#include "dialogs/save_or_delete.h"

#include "dialogs/save_record.h"
#include "records/answer_readers.h"
#include "records/record_file.h"
#include "panels/panel.h"
#include "panels/panel_text.h"
#include "graphics/device.h"

namespace {

constexpr const char* engine_format = "ENGINE:  %s";
constexpr const char* choice_text = "SAVE RECORD (S), DELETE RECORD (D), or CANCEL (C)";
constexpr const char* delete_question = "Are you sure? key A to abort, D to proceed with deletion";

}  // namespace

void run_save_or_delete(Pass& pass) {
  clear_device();
  Panel record_panel;
  draw_panel(record_panel, 0.15, 0.4, 0.7, 0.4, 15, 4);
  panel_printf(record_panel, 0.3, 0.8, engine_format, record_name(pass.record).c_str());
  panel_printf(record_panel, 0.05, 0.5, "%s", choice_text);

  // The answer picks the branch; with C neither is taken, so the record, the file and the pending
  // flag stay as they were.
  const char choice = read_valid_answer("SDC");
  if (choice == 'S') {
    save_current_record(pass, record_panel, 0.3, 0.2);
  } else if (choice == 'D') {
    // Deletion takes a second key, and A leaves the record file untouched. The record to go is
    // named by the working name.
    panel_printf(record_panel, 0.05, 0.2, "%s", delete_question);
    if (read_valid_answer("AD") == 'D')
      record_file_op(pass.records, pass.record, working_name_text(pass).c_str(), 'D', data_file_name,
                     temp_file_name);
    // Cleared after D even when the deletion was aborted; left set, the flag would send the next
    // dimension review straight into its edit pass.
    pass.new_record_pending = 0;
  }
}

void run_close_record_file(Pass& pass) { record_file_op(pass.records, pass.record, "", 'X', data_file_name, ""); }
