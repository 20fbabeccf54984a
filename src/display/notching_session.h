// Menu entry 7: the notching table, the what-if screen it leads to and the
// optimiser that one leads to, and the compare screen, as one small loop
// that owns the screens. Each screen is its state with a key handler
// (notching_screen.h, what_if_screen.h, optimiser_screen.h,
// compare_screen.h) and a drawer (notching_drawing.h, what_if_drawing.h,
// optimiser_drawing.h, compare_drawing.h); only this loop reads keys and
// goes from one to the other, so no screen knows another's loop.
#pragma once

#include <optional>

#include "display/pass_view.h"
#include "display/what_if_screen.h"
#include "model/gear_model.h"

// The notching table until the key for the menu; the screen is then
// cleared, as the summary leaves it. V leads to the valve diagrams and back,
// C to the compare screen and back, W to the what-if screen and back;
// a gear kept there ends this screen too and is returned, for the caller to
// make the engine of the pass (empty: nothing kept, nothing changed).
std::optional<GearModel> show_notching_table(const PassView& pass);

// The what-if screen, started from the notching screen, until Esc or M
// (empty: nothing kept) or K (the changed gear). The screen is left drawn.
// O leads to the optimiser and back, with its gear as one change when
// accepted.
std::optional<GearModel> run_what_if_screen(WhatIfScreen& screen);

struct DiagramsScreen;
// The valve diagrams screen, started from the notching screen, until Esc or
// M; it changes nothing.
void run_diagrams_screen(DiagramsScreen& screen);

struct CompareScreen;
// The compare screen, started from the notching screen, from its pick
// until Esc or M. The screen is left drawn.
void run_compare_screen(CompareScreen& screen);

struct OptimiserScreen;
// The optimiser's screen, started for the what-if screen's gear, until its
// result is accepted (the gear) or the screen is left (empty). The search
// runs on the calling thread's loop here: its progress drawn as it comes,
// any key stopping it.
std::optional<GearModel> run_optimiser_screen(OptimiserScreen& screen);
