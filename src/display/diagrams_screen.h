// The valve diagrams screen, opened from the notching table (V): the polar
// valve diagram, the valve ellipses and the port openings of a few of the
// table's settings at once, each setting in its own colour, one of them
// picked, its events labelled on the polar diagram in degrees of crank
// and in % of stroke. What it shows is computed by the analysis layer
// (analysis/valve_diagram_data.h) from a sweep of each setting, as the
// notching table makes its rows.
//
// The settings shown start as the pass's own, full forward gear (the
// table's last setting), the one nearest mid-gear and full back gear (its
// first), those of them the table has; the pass's is picked.
//
// Keys (named on the screen): Up Down pick a shown setting, Left Right
// move the picked one to the table's setting below or above it, + adds the
// table's next setting, - takes the picked one away, H shows or hides the
// harmonic circles, Esc or M go back to the notching table.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/notching_settings.h"
#include "analysis/notching_table.h"
#include "analysis/valve_diagram_data.h"
#include "display/notching_screen.h"
#include "graphics/device.h"
#include "panels/panel.h"

// The colours the shown settings take, in the order they are free: each
// keeps its colour while it is shown.
constexpr std::array<int16_t, 5> diagram_colours{black, red, blue, magenta, brown};
constexpr size_t max_shown_settings = diagram_colours.size();

struct ShownSetting {
  size_t setting = 0;  // of the table's settings
  int16_t colour = black;
};

struct DiagramsScreen {
  std::string engine_name;
  NotchingInput input;
  std::vector<NotchingSetting> settings;  // the notching table's
  std::vector<ShownSetting> shown;        // at least one
  size_t picked = 0;                      // of shown
  bool harmonic = true;
  std::vector<ValveDiagram> diagrams;  // one per shown setting, in the same order

  Panel title_panel, polar_panel, ellipse_panel, port_panel, events_panel, keys_panel;
};

// The screen for the notching table's engine, pass and settings.
void start_diagrams_screen(DiagramsScreen& screen, const NotchingScreen& table);
// The diagrams of the shown settings, each from its own sweep.
void recompute_diagrams_screen(DiagramsScreen& screen);

enum class DiagramsKeyAction { none, redraw, recompute, leave };
// What one key does; key is the code read, scan the second code of an
// extended key (0 otherwise).
DiagramsKeyAction diagrams_screen_key(DiagramsScreen& screen, int key, int scan);
