// The fixed, numbered diagram of the gear with the rocker sketches, shown
// while the dimensions are reviewed. Restarts the graphics (clearing the
// screen, the background black again) before drawing, and leaves the line
// style as it found it.
#pragma once

#include "display/panel_place.h"
#include "panels/panel.h"

void draw_linkage_diagram();

// The same diagram in a panel at its place, on the screen as it stands
// (the printed report draws it so); the line style is left as found. The
// drawing is made for a panel four units wide to three high.
void draw_linkage_sketch(Panel& diagram_panel, const PanelPlace& at);
