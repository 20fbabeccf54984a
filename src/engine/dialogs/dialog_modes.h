// The five modes of engine_dialog, one file each, and the small helpers
// they share for the working name.
#pragma once

#include <string>

void run_engine_selection();
void run_dimension_review();
void run_save_or_delete();
void run_close_record_file();
void run_lifting_arm_adjustment();

// The working name up to its terminator (never past the field).
std::string working_name_text();
// Sets the working name, cut to the 29 characters the field holds, and
// zeroes the rest of the field.
void set_working_name(const std::string& name);
// The working name becomes the name of the current engine as well; the
// bytes of the field after its terminator are left as they stand.
void name_current_record_from_working_name();
