/*
 * Stores the engine in use under the working name, after offering to replace that name.
 */
#include "dialogs/save_record.h"

#include "records/answer_readers.h"
#include "records/record_file.h"
#include "panels/entry_fields.h"
#include "panels/panel_text.h"

namespace {

constexpr const char* new_name_question = "Do you want to save under a NEW name (Y/N)";
constexpr const char* new_name_prompt = "ENTER NEW ENGINE NAME";

}  // namespace

void save_current_record(Pass& pass, const Panel& panel, double question_v, double name_v) {
  panel_printf(panel, 0.1, question_v, "%s", new_name_question);
  if (read_valid_answer("YyNn") == 'Y') {
    panel_printf(panel, 0.2, name_v, "%s", new_name_prompt);
    enter_text(panel, name_field_length, 0.85, name_v, pass.working_name);
    // Done before the store, so that the record carries the same name it is filed under.
    name_record_from_working_name(pass);
  }
  record_file_op(pass.records, pass.record, working_name_text(pass).c_str(), 'S', data_file_name, "");
}
