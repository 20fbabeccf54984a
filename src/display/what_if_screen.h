// The what-if screen, reached from the notching table: the nineteen
// dimensions listed by their numbers, one of them changed at a time, and
// after every change the notching table, its plots, its figures of merit
// and a small drawing of the gear at the pass's setting computed again and
// drawn at once.
//
// A trial is the pass made again with the changed gear (its own mid-gear,
// a new valve reference for equal leads at the pass's equal-lead setting,
// every setting of the table from there), so its figures are those a new
// pass with that dimension typed in would give. While the gear is the one
// the screen began with, the pass's own mid-gear and reference are used,
// so the table is the notching table's to the last bit.
//
// The table has the notching table's columns, scrolled sideways when they
// do not fit; after a change the plots draw the gear as it was faintly
// under the changed one, and the figures of merit read before -> after
// with the change. A changed gear that cannot be set at mid-gear, or
// locks at some setting, gets a hint: the range of the dimension last
// changed over which it assembles (assemble_range.h).
//
// Nothing the program holds is changed here: the current engine, the motion
// of the pass and "results.txt" stay exactly as they were. Keeping a gear
// is the caller's: the screen only hands the changed gear back.
//
// Keys (named on the screen): Up Down pick a dimension, or its number and
// Enter; Left Right one step down or up; * / the step ten times larger or
// smaller; Enter types a new value; U undoes the last change, A every
// change; K keeps the changed gear; O opens the optimiser with the
// changed gear (optimiser_screen.h), whose gear, accepted, is one change
// here; PgUp PgDn scroll the rows, < > the columns; Esc or M goes back to
// the notching table without keeping.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/assemble_range.h"
#include "analysis/gear_trial.h"
#include "display/notching_screen.h"
#include "panels/panel.h"

struct DimensionChange {
  int dimension = 0;
  double before = 0;  // its value before this change
  // A change of several dimensions at once (the optimiser's gear): the
  // whole gear before it, which undoing it puts back.
  std::optional<GearModel> gear_before;
};

struct WhatIfScreen {
  // threads for the table's sweeps, 0: one per processor.
  explicit WhatIfScreen(unsigned threads = 0);

  // The table's settings, rows, merit and plots, drawn as the notching
  // screen draws its own; its input is the trial's.
  NotchingScreen table;
  NotchingInput pass_input;  // the pass's own gear, mid-gear and reference
  GearModel gear;            // as changed
  GearTrial trial;
  std::vector<DimensionChange> changes;  // oldest first

  // The table of the gear as it was (the notching table's at these
  // settings), for the faint curves and the figures before.
  bool original_known = false;
  std::vector<NotchingRow> original_rows;
  FiguresOfMerit original_merit;

  // For a changed gear that does not assemble everywhere: the range of the
  // dimension last changed that would (empty otherwise).
  std::optional<AssembleRange> hint;

  int selected = 0;                               // the dimension the keys change
  std::array<int, dimension_count> step_power{};  // each dimension's step: base x 10^power
  std::string number_typed;                       // digits typed to pick a dimension
  std::string message;                            // the last refusal or notice, shown once

  std::optional<GearPose> original_pose;  // the gear at the pass's setting, crank 0
  std::optional<GearPose> pose;           // the same for the changed gear
  std::unique_ptr<SweepResult> work;      // the trial's own sweeps

  Panel title_panel, dims_panel, picture_panel, entry_panel, table_panel, merit_panel, keys_panel;

  // The gear the trials start from: the pass's.
  const GearModel& original() const { return pass_input.gear; }
};

// The screen for the engine and the pass the notching screen shows, with
// its range; nothing changed yet, dimension 0 picked.
void start_what_if_screen(WhatIfScreen& screen, const NotchingScreen& from);

// The trial, the table, its merit and the drawing of the changed gear.
void recompute_what_if_screen(WhatIfScreen& screen);

enum class WhatIfKeyAction { none, redraw, recompute, type_value, keep, optimise, leave };
// What one key does; key is the code read, scan the second code of an
// extended key (0 otherwise). keep is returned only for a gear that can be
// kept; otherwise the message says why not.
WhatIfKeyAction what_if_screen_key(WhatIfScreen& screen, int key, int scan);

// A value typed for the picked dimension: true when it changed the gear
// (recompute); a refused value (not a finite number, a whole-number
// dimension outside its values) sets the message instead.
bool take_typed_value(WhatIfScreen& screen, double value);

// The changed gear can become the current engine: some change made, and
// the gear set at mid-gear, at the equal-lead setting and at the pass's
// setting, as a new pass needs it. Otherwise why not, for the screen.
std::optional<std::string> keep_refusal(const WhatIfScreen& screen);

// The optimiser's gear, accepted, made the changed gear as one change
// (undone whole by U); false when it is the gear already.
bool take_optimised_gear(WhatIfScreen& screen, const GearModel& gear);

// Whether dimension i differs from the value it had when the screen began.
bool dimension_changed(const WhatIfScreen& screen, int i);

// The changed gear goes round at every setting of the table, with its
// mid-gear and its valve reference found.
bool assembles_everywhere(const WhatIfScreen& screen);

// The question the hint answers for the gear as it stands: the dimension
// last changed, every setting of the table and the equal-lead setting
// (where the valve reference is taken) to go round.
AssembleRangeQuestion hint_question(const WhatIfScreen& screen);

