// The engine dialogs: one operation whose mode selects what it does, the
// five modes, and the working name they share.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/engine_record.h"

enum EngineDialogMode : int16_t {
  review_dimensions = 0,
  select_engine = 1,
  save_or_delete = 2,
  close_record_file = 3,
  adjust_lifting_arm = 4,
};

// Any other mode does nothing.
void engine_dialog(int16_t mode);

// The modes, one file each. The review's edit pass draws the linkage
// diagram, which restarts the graphics (the background black again).
void run_dimension_review();        // review_dimensions.cpp
void run_engine_selection();        // select_engine.cpp
void run_save_or_delete();          // save_or_delete.cpp
void run_close_record_file();       // save_or_delete.cpp
void run_lifting_arm_adjustment();  // adjust_lifting_arm.cpp

struct EngineDialogState {
  // The name records are loaded, stored and deleted under.
  std::array<char, engine_name_size> working_name{};
  int64_t count_before_load = 0;   // exact at any size of the record file
  int16_t new_record_pending = 0;  // the engine just selected is new and not yet entered
};

extern EngineDialogState dialog_state;
void reset_dialog_state();

// The name field of the dialogs takes at most this many characters, though
// a stored name may hold 29.
constexpr int16_t name_field_length = 15;

// The working name up to its terminator (never past the field).
std::string working_name_text();
// Sets the working name, cut to the 29 characters the field holds, and
// zeroes the rest of the field.
void set_working_name(const std::string& name);
// The working name becomes the name of the current engine as well; the
// bytes of the field after its terminator are left as they stand.
void name_current_record_from_working_name();

constexpr const char* data_file_name = "lkw_data.dat";
constexpr const char* temp_file_name = "temp.dat";
