// The engine dialogs: one operation whose mode selects what it does.
#pragma once

#include <array>
#include <cstdint>
#include <string>

enum EngineDialogMode : int16_t {
  review_dimensions = 0,
  select_engine = 1,
  save_or_delete = 2,
  close_record_file = 3,
  adjust_lifting_arm = 4,
};

struct EngineDialogState {
  std::array<char, 30> working_name{};  // the name records are loaded, stored and deleted under
  int64_t count_before_load = 0;  // exact at any size of the record file
  int16_t new_record_pending = 0;  // the engine just selected is new and not yet entered
};

extern EngineDialogState dialog_state;
void reset_dialog_state();

constexpr const char* data_file_name = "lkw_data.dat";
constexpr const char* temp_file_name = "temp.dat";

// The selection screen shows the stored names 26 at a time (two columns of
// 13). With more, a line at this panel height tells how to page through them:
// ENTER, then PgDn or PgUp at "Is this OK ?  (Y/N)".
constexpr int selection_page_size = 26;
constexpr double selection_more_line_v = 0.31;
// That line, for the names first..last (counting from 1) of total.
std::string more_names_line(int first, int last, int total);

// Any other mode does nothing.
void engine_dialog(int16_t mode);
