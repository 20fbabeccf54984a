// The engine being worked on, as one value for the whole run: made by the
// main loop (flow/main_loop.cpp) and handed by reference to the dialogs and
// the menu, which change it, and piece by piece to the screens, which only
// read what they are given. Nothing of it is program-wide.
//
// It lives from pass to pass of the main loop: Enter alone at the selection
// keeps the last working name, and at the lifting-arm prompt the setting in
// force.
//
// What stays program-wide is what there is one of per process, each kept
// by its own layer for that reason:
//   the graphics device        graphics/device.cpp     one screen to draw on
//   the installed backend      platform/backend.cpp    one window, page or headless twin
//   the console and its text   platform/console.cpp,   one terminal, its text also
//     over the screen            console_screen.cpp      drawn over the one screen
//   the file seam              platform/file_access.cpp  the process's file operations:
//                                                      fault injection, their trace and
//                                                      the record file they must not replace
//   the start-up failure hint  panels/screen.cpp       set once by the command line
// Everything else (the engine, its motion, the record file's state, every
// screen's panels and state) is a value its owner hands on.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/gear_model.h"
#include "model/pass_solution.h"
#include "records/engine_record.h"
#include "records/record_file_state.h"

struct Pass {
  // The engine in use, its gear as solved: the solver stores a rocker of
  // type 0 as type 1 with ratio 1, so a later save keeps that.
  EngineRecord record;
  // The nineteen dimensions as the review last left them (or a kept gear
  // set them): the values the summary lists, as typed, before the solver's
  // rocker and the whole-number admission and rocker took their share.
  Dimensions dimensions{};
  // Mid-gear, the setting, the motion and what the sweep found (radians).
  PassSolution solution;
  // The one angle held in degrees: the setting typed for equal leads, as
  // typed, because the trials of a changed gear convert it as the prompt does.
  double equal_lead_arm_angle = 0;

  // The record file, open from the engine selection to the menu's end.
  RecordFileState records;

  // The engine dialog's own: the name records are loaded, stored and
  // deleted under, and what the selection leaves for the review.
  std::array<char, engine_name_size> working_name{};
  // The count the selection listed. Whether the load made a new record is
  // the load's own word (RecordFileState::created_by_load): another program
  // may add records between the listing and the load.
  int64_t count_before_load = 0;
  int16_t new_record_pending = 0;  // the engine just selected is new and not yet entered
};

// The name field of the dialogs takes at most this many characters, though
// a stored name may hold 29.
constexpr int16_t name_field_length = 15;

// The working name up to its terminator (never past the field).
std::string working_name_text(const Pass& pass);
// Sets the working name, cut to the 29 characters the field holds, and
// zeroes the rest of the field.
void set_working_name(Pass& pass, const std::string& name);
// The working name becomes the name of the engine in use as well; the bytes
// of the field after its terminator are left as they stand.
void name_record_from_working_name(Pass& pass);
