// The compare screen, reached from the notching table: the pass's engine
// set beside another engine picked from the stored ones, each evaluated as
// --compare evaluates it (gear_comparison.h: its own mid-gear, its own
// valve reference for equal leads at the pass's equal-lead setting, the
// settings counted from its own mid-gear), over the notching table's range,
// on either basis.
//
// Two stages, one state:
// - pick: the stored engines as the engine selection lists them (the
//   record file read, never written), one of them picked;
// - compare: both dimension lists with the differing ones marked, both
//   sets of figures of merit side by side, and both engines' rows paired
//   setting by setting (by cut-off: target by target), or in the table's
//   place the plots with both gears, the first solid and the second faint.
//
// The first engine is the pass's gear as the program holds it (changes
// kept from the what-if screen included); the second is the stored record.
// The figures are those of --compare for the two gears, to the digit.
//
// Keys (named on the screen): pick: Up Dn pick an engine, PgUp PgDn a page,
// Enter compares, Esc or M back to the notching table. Compare: B the
// basis (by setting / by cut-off), P the plots or the rows, PgUp PgDn
// scroll the rows, < > the columns, C pick another engine, Esc or M back
// to the notching table.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/cut_off_settings.h"
#include "analysis/gear_comparison.h"
#include "analysis/notching_settings.h"
#include "display/events_table.h"
#include "display/notching_screen.h"
#include "panels/panel.h"
#include "records/engine_record.h"

enum class CompareStage { pick, compare };

struct CompareScreen {
  // threads for the sweeps, 0: one per processor.
  explicit CompareScreen(unsigned threads = 0) : workspace(threads) {}

  // The first engine: the pass's, with the notching table's range.
  std::string first_name;
  GearModel first_gear;
  double equal_lead_deg = 0;
  NotchingRange range;
  ComparisonBasis basis = ComparisonBasis::setting;

  // The stored engines, sorted as the selection lists them; or why the
  // record file could not be read.
  std::vector<EngineRecord> stored;
  std::string read_failure;
  int picked = 0;         // in stored
  int first_listed = 0;   // the first name shown
  int visible_names = 1;  // how many fit, found when drawn

  CompareStage stage = CompareStage::pick;
  std::string second_name;
  GearModel second_gear;
  GearComparison comparison;
  // Each engine's rows for the plots, in the order of their settings (by
  // cut-off, the rows found), and by cut-off its difference curve.
  std::array<std::vector<NotchingRow>, 2> plot_rows;
  std::array<CutOffDifferenceCurve, 2> curves;
  std::vector<TableLine> lines;  // both engines' rows, paired
  TableScroll scroll;
  bool show_plots = false;  // the plots in the table's place
  std::string message;      // the last refusal or notice, shown once

  NotchingWorkspace workspace;
  Panel title_panel, list_panel, dims_panel, engines_panel, merit_panel, table_panel, keys_panel;
  std::array<Panel, 3> plot_panels;
};

// The screen for the notching screen's engine, pass and range, on its
// basis, at the pick: the stored engines read from the record file.
void start_compare_screen(CompareScreen& screen, const NotchingScreen& from);
// The stored engines in the order the selection lists them (names equal
// in their first ten characters keep their order in the file).
std::vector<EngineRecord> listed_engines(std::vector<EngineRecord> records);

// Both engines evaluated on the screen's basis, the table's lines and the
// plots' rows made.
void recompute_compare_screen(CompareScreen& screen);

enum class CompareKeyAction { none, redraw, recompute, leave };
// What one key does; key is the code read, scan the second code of an
// extended key (0 otherwise).
CompareKeyAction compare_screen_key(CompareScreen& screen, int key, int scan);

// Why an engine's figures are missing, as --compare would refuse it; empty
// when its trial found mid-gear and the valve reference.
std::string compared_gear_failure(const CompareScreen& screen, int engine);
