#include "dialogs/review_dimensions.h"

#include <algorithm>
#include <string>

#include "display/linkage_diagram.h"
#include "dialogs/save_record.h"
#include "records/answer_readers.h"
#include "records/dimension_table.h"
#include "records/record_deletion.h"
#include "records/record_file.h"
#include "panels/entry_fields.h"
#include "panels/panel.h"
#include "panels/panel_text.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "graphics/device.h"
#include "platform/program_end.h"

namespace {

constexpr const char* edit_title_format = "REVIEW VALVEGEAR DIMENSIONS for '%s'";
constexpr const char* edit_hint_text = "ENTER new value, or just ENTER to accept default";
constexpr const char* edit_label_format = "%5u %s";
constexpr const char* edit_default_format = "%6.3f (default)";
constexpr const char* rename_format = "If you want you can change the engine name from %s to another";
constexpr const char* rename_hint_text = "ENTER new name, or just ENTER to retain same name";
constexpr const char* summary_title_format = "ENGINE: '%s'";
constexpr const char* summary_label_format = "%d   %s";
constexpr const char* summary_value_format = "%5.3f";
constexpr const char* modify_question = "Any modifications (Y/N)";
constexpr const char* save_question = "Save engine record? (Y/N)";
constexpr const char* empty_record_text = "\n\n\n    EMPTY RECORD - returning to system ";
constexpr const char* close_window_text = "\n\n\nClose Window";

constexpr int empty_record_wait_ms = 2000;

void run_edit_pass(Pass& pass) {
  draw_linkage_diagram();  // restarts the graphics, so the screen is clear
  Panel edit_panel;
  for (int i = 0; i < dimension_count; ++i) {
    draw_panel(edit_panel, 0.05, 0.74, 0.9, 0.25, 15, 4);
    panel_printf(edit_panel, 0.2, 0.9, edit_title_format, working_name_text(pass).c_str());
    panel_printf(edit_panel, 0.05, 0.7, "%s", edit_hint_text);
    panel_printf(edit_panel, 0.05, 0.5, edit_label_format, static_cast<unsigned>(i),
                 dimension_labels[i]);
    panel_printf(edit_panel, 0.7, 0.5, edit_default_format, pass.dimensions[i]);
    enter_real(edit_panel, 0.9, 0.5, pass.dimensions[i]);
  }

  draw_panel(edit_panel, 0.05, 0.74, 0.9, 0.25, 15, 4);
  panel_printf(edit_panel, 0.05, 0.8, rename_format, working_name_text(pass).c_str());
  panel_printf(edit_panel, 0.05, 0.5, "%s", rename_hint_text);
  enter_text(edit_panel, name_field_length, 0.3, 0.2, pass.working_name);
  name_record_from_working_name(pass);
}

// The list of the nineteen dimensions on a cleared screen; returns how many
// of them are not zero.
int draw_dimension_list(const Pass& pass, Panel& summary_panel) {
  clear_device();
  draw_panel(summary_panel, 0.15, 0.05, 0.7, 0.9, 15, 9);
  panel_printf(summary_panel, 0.3, 0.96, summary_title_format, working_name_text(pass).c_str());
  int nonzero_count = 0;
  for (int i = 0; i < dimension_count; ++i) {
    const double v = 0.9 - 0.03 * i;
    panel_printf(summary_panel, 0.05, v, summary_label_format, i, dimension_labels[i]);
    panel_printf(summary_panel, 0.9, v, summary_value_format, pass.dimensions[i]);
    if (pass.dimensions[i] != 0) ++nonzero_count;
  }
  return nonzero_count;
}

// An engine with no dimensions cannot be used: its record goes, under the
// working name, as the name it would have been saved under. A stored
// engine with real values keeps its record, though: zeros that were merely
// typed were never saved, and a name typed in the edit pass can be that of
// another stored engine. Whether the record holds real values is asked of
// the file as it stands when the deletion is made, since another program
// may have stored that engine meanwhile. A working name with no record at
// all is reported by the deletion ("No record to delete").
[[noreturn]] void end_with_empty_record(Pass& pass) {
  console_clear();
  console_printf("%s", empty_record_text);
  delay(empty_record_wait_ms);
  delete_empty_record(pass.records, working_name_text(pass).c_str(), data_file_name, temp_file_name);
  console_clear();
  end_after_stdout_text(0, "%s", close_window_text);
}

}  // namespace

void run_dimension_review(Pass& pass) {
  pass.dimensions = dimensions_of(pass.record.gear);
  set_working_name(pass, record_name(pass.record));

  Panel summary_panel;
  bool modify_requested = false;
  int nonzero_count = 0;
  for (;;) {
    if (modify_requested || pass.new_record_pending) {
      modify_requested = false;
      run_edit_pass(pass);
    }
    nonzero_count = draw_dimension_list(pass, summary_panel);
    if (pass.new_record_pending) {
      pass.new_record_pending = 0;
      break;
    }
    panel_printf(summary_panel, 0.2, 0.18, "%s", modify_question);
    if (read_choice_key("YyNn") != 'Y') break;
    modify_requested = true;
  }

  if (nonzero_count == 0) end_with_empty_record(pass);

  set_dimensions(pass.record.gear, pass.dimensions);

  panel_printf(summary_panel, 0.2, 0.13, "%s", save_question);
  if (read_choice_key("YyNn") != 'Y') return;

  save_current_record(pass, summary_panel, 0.09, 0.05);
}
