// The screen has room for 26 names, two columns of 13. A longer list is
// shown 26 names at a time: a line under the columns says which names are
// shown and how to reach the others (ENTER, then PgDn or PgUp at the
// question). The page keys are read at the question rather than in the name
// field, because the name field takes every key it is given.
#include "dialogs/select_engine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "records/answer_readers.h"
#include "records/record_file.h"
#include "panels/entry_fields.h"
#include "panels/panel.h"
#include "panels/panel_text.h"
#include "platform/key_endings.h"
#include "platform/keyboard.h"

namespace {

constexpr const char* title_text = "ENGINE FILES AVAILABLE";
constexpr const char* choose_text = "CHOOSE ONE";
constexpr const char* prefix_text = "(First four letters will do BUT are CASE SENSITIVE)";
constexpr const char* new_engine_text = "(OR Choose name for NEW ENGINE)";
constexpr const char* enter_name_text = "ENTER ENGINE NAME";
constexpr const char* confirm_text = "Is this OK ?  (Y/N)";
constexpr const char* more_names_format = "Names %d-%d of %d.  For more: ENTER, then PgDn/PgUp";
constexpr const char* unusable_record_format = "The record '%s' cannot be used: %s\nPress any key\n\n";

constexpr int rows_per_column = 13;
constexpr int scan_page_up = 73;
constexpr int scan_page_down = 81;

enum class Answer { yes, no, page_down, page_up };

int page_count(size_t names) {
  return std::max(1, static_cast<int>((names + selection_page_size - 1) / selection_page_size));
}

void draw_selection_screen(Panel& panel, const std::vector<std::string>& names, int page,
                           int pages) {
  draw_panel(panel, 0.1, 0.1, 0.8, 0.8, 15, 9);
  panel_printf(panel, 0.35, 0.95, "%s", title_text);
  const size_t first = static_cast<size_t>(page) * selection_page_size;
  const size_t last = std::min(names.size(), first + selection_page_size);
  for (size_t k = first; k < last; ++k) {
    const int i = static_cast<int>(k - first);
    if (i < rows_per_column)
      panel_printf(panel, 0.1, 0.85 - 0.04 * i, "%s", names[k].c_str());
    else
      panel_printf(panel, 0.55, 0.85 - 0.04 * (i - rows_per_column), "%s", names[k].c_str());
  }
  if (pages > 1) {
    const std::string more = more_names_line(static_cast<int>(first) + 1, static_cast<int>(last),
                                             static_cast<int>(names.size()));
    panel_printf(panel, 0.1, selection_more_line_v, "%s", more.c_str());
  }
  panel_printf(panel, 0.1, 0.25, "%s", choose_text);
  panel_printf(panel, 0.15, 0.22, "%s", prefix_text);
  panel_printf(panel, 0.1, 0.18, "%s", new_engine_text);
  panel_printf(panel, 0.3, 0.14, "%s", enter_name_text);
}

// Y or N in either case, or a page key; every other code (extended keys
// included) is ignored without a message, as at any yes/no question.
Answer read_answer_or_page() {
  for (;;) {
    const Keystroke key = read_keystroke();
    if (key.extended()) {
      if (key.scan == scan_page_down) return Answer::page_down;
      if (key.scan == scan_page_up) return Answer::page_up;
      continue;
    }
    const int upper = std::toupper(static_cast<unsigned char>(key.code));
    if (upper == 'Y') return Answer::yes;
    if (upper == 'N') return Answer::no;
  }
}

}  // namespace

std::string more_names_line(int first, int last, int total) {
  char line[panel_text_buffer];
  std::snprintf(line, sizeof line, more_names_format, first, last, total);
  return line;
}

void run_engine_selection(Pass& pass) {
  record_file_op(pass.records, pass.record, "", 'I', data_file_name, "");
  pass.count_before_load = record_file_op(pass.records, pass.record, "", 'V', data_file_name, "");

  // The names of this listing: nothing changes them while the user types.
  const std::vector<std::string> names = pass.records.record_names;
  const int pages = page_count(names.size());
  int page = 0;

  Panel selection_panel;
  for (;;) {
    draw_selection_screen(selection_panel, names, page, pages);
    enter_text(selection_panel, name_field_length, 0.7, 0.14, pass.working_name);
    panel_printf(selection_panel, 0.1, 0.09, "%s", confirm_text);

    Answer answer = Answer::no;
    if (pages > 1)
      answer = read_answer_or_page();
    else
      answer = read_choice_key("YyNn") == 'Y' ? Answer::yes : Answer::no;

    if (answer == Answer::yes) break;
    if (answer == Answer::page_down) page = (page + 1) % pages;
    if (answer == Answer::page_up) page = (page + pages - 1) % pages;
  }

  record_file_op(pass.records, pass.record, working_name_text(pass).c_str(), 'L', data_file_name, "");
  // Told by the load itself: a count larger than before may be another
  // program's new record.
  if (pass.records.created_by_load) pass.new_record_pending = 1;
  // A damaged record is refused where it is taken, as a gear that cannot
  // be assembled is: the pass could only give figures without meaning.
  if (const std::optional<std::string> fault = whole_number_fault(pass.record))
    end_after_stderr_text_and_key(1, unusable_record_format, record_name(pass.record).c_str(), fault->c_str());
}
