// A screen's keys as its key panel names them, and the drawing of a column
// of them: every screen names its keys so, the keys then what they do.
#pragma once

#include <span>

#include "panels/panel.h"
#include "panels/panel_layout.h"

struct KeyLine {
  const char* keys;
  const char* what;
};

// The keys from text line first of the panel down, one a line: the keys at
// keys_u, what they do at what_u (panel fractions), in the colour in force.
void draw_key_lines(const Panel& p, const TextLines& lines, std::span<const KeyLine> keys, double keys_u,
                    double what_u, int first = 0);
