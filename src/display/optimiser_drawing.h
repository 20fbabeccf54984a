// Drawing the optimiser's screen at each of its stages, and the prompts of
// its fields.
#pragma once

#include "display/optimiser_screen.h"

// The whole screen, on light grey: the set-up (and the search's progress
// while it runs) or the result.
void draw_optimiser_screen(OptimiserScreen& screen);

// Where a field types: a panel point of the entry panel.
struct OptimiserField {
  double u = 0;
  double v = 0;
};

// The prompts a field is typed at.
enum class OptimiserPrompt { low_bound, high_bound, slip_limit, lead_low, lead_high, full_cut_off };

// The entry panel drawn afresh with this prompt; the field is to be read
// at the point returned.
OptimiserField draw_optimiser_prompt(OptimiserScreen& screen, OptimiserPrompt prompt);
