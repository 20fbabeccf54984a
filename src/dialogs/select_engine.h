// The engine selection (engine_dialog in mode select_engine): the stored
// names, the name field and "Is this OK ?".
#pragma once

#include <string>

#include "dialogs/pass.h"

// The selection screen shows the stored names 26 at a time (two columns of
// 13). With more, a line at this panel height tells how to page through them:
// ENTER, then PgDn or PgUp at "Is this OK ?  (Y/N)".
constexpr int selection_page_size = 26;
constexpr double selection_more_line_v = 0.31;
// That line, for the names first..last (counting from 1) of total.
std::string more_names_line(int first, int last, int total);

void run_engine_selection(Pass& pass);
