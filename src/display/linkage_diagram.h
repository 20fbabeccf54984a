// The fixed, numbered diagram of the gear with the rocker sketches, shown
// while the dimensions are reviewed. Restarts the graphics (clearing the
// screen, the background black again) before drawing, and leaves the line
// style as it found it.
#pragma once

void draw_linkage_diagram();
