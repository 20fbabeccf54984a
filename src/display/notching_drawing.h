// Drawing the notching screen, and the pieces of it the plots and the
// what-if screen (which shows the same table) share: text lines a text
// height apart in a panel, text placed by its right edge or centre, the
// title bar, the bands behind a row, the rows that fit a table and the
// figures of merit in words.
#pragma once

#include <optional>
#include <string>

#include "analysis/figures_of_merit.h"
#include "display/notching_screen.h"
#include "panels/panel.h"

// A distance laid out in pixels of a 640 x 480 screen, in pixels of the
// screen as it is: scaled as the letters are, so a gap between lines or
// beside a text keeps its share of a letter at any size, and what fits a
// panel at 640 x 480 fits it everywhere.
double layout_px(double px_at_640);

// Lines of the normal text in a panel, from its top down (the first
// margin_px, in layout pixels, below the top), a letter's height and a
// small gap apart as at 640 x 480, whatever the screen's size.
struct TextLines {
  double top = 1;      // v of line 0's top
  double pitch = 0.1;  // v from one line to the next
  double v(int k) const { return top - k * pitch; }
};
TextLines text_lines(const Panel& p, double margin_px);

// u of a pixel distance across a panel (0 on a screen not yet opened).
double panel_u_of_pixels(const Panel& p, double pixels);

void text_right(const Panel& p, double u_right, double v, const char* text);
void text_centred(const Panel& p, double u_centre, double v, const char* text);
// A figure by its right edge in the format given, a dash when it is missing.
void figure_right(const Panel& p, double u_right, double v, const char* format, std::optional<double> value);

// The red title bar across the top of the screen, in large text; format
// names the screen and takes the engine's name for its one %s.
void draw_title_bar(Panel& p, const char* format, const std::string& engine_name);

// A band of colour behind the text line at v, from u across du, in lines
// pitch apart; the drawing colour stays as it was.
void line_band(const Panel& p, double u, double du, double v, double pitch, int16_t colour);
// The pass's row: a cyan band from u across du and the ">" at u, in blue.
void mark_pass_row(const Panel& p, double u, double du, double v, double pitch);

// How many rows of the table fit from rows_top down to the last line at
// status_v, lines pitch apart (at least 1); the first row shown is then
// kept where a full last page begins at the latest.
void fit_table_rows(NotchingScreen& screen, double rows_top, double status_v, double pitch);
// "Rows 12-22 of 101" for the rows shown.
std::string shown_rows_text(const NotchingScreen& screen);

// The figures of merit as they are written beside their labels, a dash
// for each that could not be found.
constexpr const char* merit_title = "FIGURES OF MERIT  (settings with cut-off 15 to 75 %)";
struct MeritTexts {
  std::string forward_difference, back_difference, lead, largest_slip;
};
MeritTexts merit_texts(const FiguresOfMerit& merit);
