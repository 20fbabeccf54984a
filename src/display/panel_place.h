// Where a panel stands on the screen, in fractions of the screen (x, y its
// lower-left corner, y upwards): for the drawers that draw the same panel
// on a screen and on a page of the printed report, each at its own place.
#pragma once

struct PanelPlace {
  double x = 0, y = 0, width = 1, height = 1;
};
