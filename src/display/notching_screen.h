// The notching screen: the valve events of both cylinder ends over the
// whole range of the reverser, one row per lifting-arm setting, with plots
// of cut-off, lead, die slip and port opening against the setting and a few
// figures of merit. The pass's own setting is one of the rows (marked, the
// summary's figures) and is marked on the plots.
//
// The screen keeps everything it shows in one NotchingScreen, computed by
// recompute_notching_screen and drawn by draw_notching_screen
// (notching_drawing.h), so a change of the gear or the range is one
// recomputation and one redraw. The loop that reads the keys, and leads to
// the what-if screen and back, is notching_session.h's.
//
// Two bases: by setting (a row at each setting of the range) and by
// cut-off (a row at each setting found where the mean cut-off of the two
// ends is 15, 20, ..., 75 %, forward and back gear, within the range; the
// setting found in its column, a target not found saying why). By
// cut-off the first plot is the head-less-crank cut-off difference
// against the mean cut-off, the others are drawn through the rows found.
//
// Keys (named on the screen): F f raise or lower the first setting by a
// degree, T t the last, S s make the step larger or smaller, PgUp PgDn
// scroll rows that do not fit, B switches the basis, W opens the what-if
// screen for changing a dimension, V the valve diagrams of a few settings,
// C the comparison with a stored engine, M m or Esc go back to the menu.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/cut_off_settings.h"
#include "analysis/figures_of_merit.h"
#include "analysis/gear_comparison.h"
#include "analysis/notching_settings.h"
#include "analysis/notching_table.h"
#include "display/events_table.h"
#include "display/pass_view.h"
#include "panels/panel.h"

// The steps the S and s keys go through, in degrees.
constexpr std::array<double, 6> notching_steps{0.5, 1, 2, 2.5, 5, 10};

struct NotchingScreen {
  // threads for the table's sweeps, 0: one per hardware thread.
  explicit NotchingScreen(unsigned threads = 0) : workspace(threads) {}

  std::string engine_name;
  NotchingInput input;
  std::optional<double> pass_angle_rad;  // the pass's setting, marked
  double equal_lead_deg = 0;             // where the pass set equal leads
  NotchingRange range;
  ComparisonBasis basis = ComparisonBasis::setting;
  TableScroll scroll;

  std::vector<NotchingSetting> settings;  // by setting: the rows' settings
  // By setting, one per setting; by cut-off, the rows found in the order
  // of their settings (what the plots against the setting draw).
  std::vector<NotchingRow> rows;
  CutOffSettings cut_off;               // by cut-off
  CutOffDifferenceCurve difference;     // by cut-off, from its scan
  FiguresOfMerit merit;
  std::vector<TableLine> lines;         // the table as drawn
  NotchingWorkspace workspace;

  Panel title_panel, table_panel, merit_panel, keys_panel;
  std::array<Panel, 3> plot_panels;
};

// The screen for the engine and the pass the program has made: its gear,
// mid-gear angle, valve reference and setting, the default range.
void start_notching_screen(NotchingScreen& screen, const PassView& pass);

// Settings, rows and figures of merit from the screen's input and range,
// on its basis.
void recompute_notching_screen(NotchingScreen& screen);
// The table's lines made of the rows (setting basis), the first row shown
// kept where a full last page begins at the latest.
void make_notching_lines(NotchingScreen& screen);
// The first row shown kept where a full last page begins at the latest.
void clamp_first_row(NotchingScreen& screen);

enum class NotchingKeyAction { none, redraw, recompute, what_if, diagrams, compare, leave };
// What one key does to the screen's range or scroll position; key is the
// code read, scan the second code of an extended key (0 otherwise).
NotchingKeyAction notching_screen_key(NotchingScreen& screen, int key, int scan);

