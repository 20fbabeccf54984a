// The dimension review (engine_dialog in mode review_dimensions): the list
// of the nineteen dimensions, the edit pass over the linkage diagram with
// the rename, the save questions, and the ending taken when every dimension
// is zero. The edit pass draws the linkage diagram, which restarts the
// graphics (the background black again).
#pragma once

#include "dialogs/pass.h"

void run_dimension_review(Pass& pass);
