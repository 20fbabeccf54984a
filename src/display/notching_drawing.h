// Drawing the notching screen, and the pieces of it the other screens
// share: a figure by its right edge, the title bar, the pass's row marked
// and the figures of merit in words. The table itself is events_table.h's;
// the layout of text in a panel, the panels' (panels/panel_layout.h).
#pragma once

#include <optional>
#include <string>

#include "analysis/figures_of_merit.h"
#include "display/notching_screen.h"
#include "display/panel_place.h"
#include "panels/panel.h"

// The whole screen, on light grey.
void draw_notching_screen(NotchingScreen& screen);

// The table's panel at its place: the headings, the rows from the first
// row shown as many as fit (found here), and the lines under them; the
// pass's row marked when there is one. The report's pages draw it so.
void draw_notching_table(NotchingScreen& screen, const PanelPlace& at);
// The figures of merit's panel at its place.
void draw_notching_merit(NotchingScreen& screen, const PanelPlace& at);

// A figure by its right edge in the format given, a dash when it is missing.
void figure_right(const Panel& p, double u_right, double v, const char* format, std::optional<double> value);

// A port opening the valve runs past is marked by over_travel_mark just
// right of its figure (whose right edge is at u_right); nothing when the
// over-travel is 0 or missing.
constexpr const char* over_travel_mark = "+";
void mark_over_travel(const Panel& p, double u_right, double v, std::optional<double> over_travel);

// The red title bar across the top of the screen, in large text; format
// names the screen and takes the engine's name for its one %s.
void draw_title_bar(Panel& p, const char* format, const std::string& engine_name);

// The pass's row: a cyan band from u across du and the ">" at u, in blue.
void mark_pass_row(const Panel& p, double u, double du, double v, double pitch);

// The figures of merit as they are written beside their labels, a dash
// for each that could not be found.
constexpr const char* merit_title = "FIGURES OF MERIT  (settings with cut-off 15 to 75 %)";
struct MeritTexts {
  std::string forward_difference, back_difference, lead, largest_slip;
};
MeritTexts merit_texts(const FiguresOfMerit& merit);
