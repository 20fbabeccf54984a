/*
 * Runs the interactive screens as nested blocking loops, each of which draws, reads one keystroke,
 * lets the screen's key handler turn it into an action, recomputes if asked and goes round again.
 * A loop redraws after every action but none, which also repaints a screen after another one has
 * covered it. Sub-screens are local objects started from their parent's state, so leaving one
 * discards it unless a gear is returned. An accepted optimiser gear goes back to the what-if
 * screen as a change, and a gear kept there passes through the notching loop to the caller. The
 * search blocks its loop too, and looks for a key only from its progress callback.
 */
#include "display/notching_session.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "display/compare_drawing.h"
#include "display/compare_screen.h"
#include "display/diagrams_drawing.h"
#include "display/diagrams_screen.h"
#include "display/notching_drawing.h"
#include "display/notching_screen.h"
#include "display/what_if_drawing.h"
#include "graphics/device.h"
#include "panels/entry_fields.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#if LW_OPTIMISER
#include "display/optimiser_drawing.h"
#include "display/optimiser_screen.h"
#endif

std::optional<GearModel> show_notching_table(const PassView& pass) {
  NotchingScreen screen;
  start_notching_screen(screen, pass);
  recompute_notching_screen(screen);
  // Stays empty on every way out except a gear kept on the what-if screen.
  std::optional<GearModel> kept;
  bool draw = true;
  for (;;) {
    if (draw) draw_notching_screen(screen);
    const Keystroke keystroke = read_keystroke();
    const NotchingKeyAction action = notching_screen_key(screen, keystroke.code, keystroke.scan);
    if (action == NotchingKeyAction::leave) break;
    if (action == NotchingKeyAction::what_if) {
      // The trials start from this screen's engine, pass and range.
      WhatIfScreen what_if;
      start_what_if_screen(what_if, screen);
      kept = run_what_if_screen(what_if);
      // Without a kept gear control falls through, and as the action is what_if and not none, the
      // table is drawn again over the what-if screen. Its rows need no recomputing, because its
      // own range and gear are unchanged.
      if (kept) break;
    }
    if (action == NotchingKeyAction::diagrams) {
      DiagramsScreen diagrams;
      start_diagrams_screen(diagrams, screen);
      run_diagrams_screen(diagrams);
    }
    if (action == NotchingKeyAction::compare) {
      // The other engine is picked on the compare screen itself.
      CompareScreen compare;
      start_compare_screen(compare, screen);
      run_compare_screen(compare);
    }
    if (action == NotchingKeyAction::recompute) recompute_notching_screen(screen);
    draw = action != NotchingKeyAction::none;
  }
  // Both ways out of the loop come through here, so the caller gets a cleared viewport with or
  // without a kept gear.
  clear_viewport();
  return kept;
}

void run_diagrams_screen(DiagramsScreen& s) {
  // The starting call leaves the computing to this line, which has to come before the first
  // drawing.
  recompute_diagrams_screen(s);
  bool draw = true;
  for (;;) {
    if (draw) draw_diagrams_screen(s);
    const Keystroke keystroke = read_keystroke();
    const DiagramsKeyAction action = diagrams_screen_key(s, keystroke.code, keystroke.scan);
    if (action == DiagramsKeyAction::leave) return;
    if (action == DiagramsKeyAction::recompute) recompute_diagrams_screen(s);
    draw = action != DiagramsKeyAction::none;
  }
}

std::optional<GearModel> run_what_if_screen(WhatIfScreen& s) {
  recompute_what_if_screen(s);
  bool draw = true;
  for (;;) {
    if (draw) draw_what_if_screen(s);
    const Keystroke keystroke = read_keystroke();
    // Not const: the prompt and the optimiser below replace it with recompute or redraw, which the
    // last lines of the loop then act on.
    WhatIfKeyAction action = what_if_screen_key(s, keystroke.code, keystroke.scan);
    if (action == WhatIfKeyAction::leave) return std::nullopt;
    if (action == WhatIfKeyAction::keep) return s.gear;
    if (action == WhatIfKeyAction::type_value) {
      // Enter alone leaves the value as it is; the field never yields NaN.
      double typed = std::numeric_limits<double>::quiet_NaN();
      const ValueField field = draw_value_prompt(s);
      enter_real(s.entry_panel, field.u, field.v, typed);
      // NaN is tested first, so take_typed_value sees only a number that was really entered. A
      // refused value still redraws, which removes the prompt.
      action = !std::isnan(typed) && take_typed_value(s, typed) ? WhatIfKeyAction::recompute
                                                                : WhatIfKeyAction::redraw;
    }
#if LW_OPTIMISER
    if (action == WhatIfKeyAction::optimise) {
      // From the gear as it stands here, over this table's settings.
      OptimiserScreen optimiser;
      start_optimiser_screen(optimiser, s.table.engine_name, s.gear, s.table.equal_lead_deg, s.table.range);
      const std::optional<GearModel> accepted = run_optimiser_screen(optimiser);
      // Leaving the optimiser without a gear, or a gear the what-if screen refuses, needs only a
      // redraw, since the figures shown still belong to s.gear.
      action = accepted && take_optimised_gear(s, *accepted) ? WhatIfKeyAction::recompute : WhatIfKeyAction::redraw;
    }
#endif
    if (action == WhatIfKeyAction::recompute) recompute_what_if_screen(s);
    draw = action != WhatIfKeyAction::none;
  }
}

// Unlike the two loops above, nothing is computed before the first drawing: the screen opens on
// its pick of an engine, and figures come with the first recompute action.
void run_compare_screen(CompareScreen& s) {
  bool draw = true;
  for (;;) {
    if (draw) draw_compare_screen(s);
    const Keystroke keystroke = read_keystroke();
    const CompareKeyAction action = compare_screen_key(s, keystroke.code, keystroke.scan);
    if (action == CompareKeyAction::leave) return;
    if (action == CompareKeyAction::recompute) recompute_compare_screen(s);
    draw = action != CompareKeyAction::none;
  }
}

#if LW_OPTIMISER
namespace {

// Reads one field at the prompt; NaN for Enter alone.
double typed_at(OptimiserScreen& s, OptimiserPrompt prompt) {
  // The NaN put in beforehand survives Enter alone, and the take_typed functions receive it as the
  // sign that nothing was entered.
  double typed = std::numeric_limits<double>::quiet_NaN();
  const OptimiserField field = draw_optimiser_prompt(s, prompt);
  enter_real(s.entry_panel, field.u, field.v, typed);
  return typed;
}

// The search, its progress drawn at the pacing's showings; a key waiting
// there is read and stops it.
void run_search(OptimiserScreen& s) {
  begin_search(s);
  // Drawn once before the search begins, so the running layout is up even if the first progress
  // report is slow to fall due.
  draw_optimiser_screen(s);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  constexpr bool threads_available = false;  // the page's build
#else
  constexpr bool threads_available = true;
#endif
  SearchPacing pacing = search_pacing(time_is_virtual(), threads_available);
  // Shared with the search through control.stop while the callback sets it, hence atomic. It and
  // pacing are locals used by reference, which holds because optimise returns its result before
  // this function ends.
  std::atomic<bool> stop{false};
  OptimiseControl control;
  control.threads = pacing.threads;
  control.progress_interval = pacing.interval;
  control.stop = &stop;
  control.progress = [&](const OptimiseProgress& progress) {
    // Once stopped, later reports neither draw nor read keys, so only one keystroke is consumed
    // and what is typed after it reaches the result screen.
    if (stop.load() || !pacing.due(progress)) return;
    s.progress = progress;
    draw_optimiser_screen(s);
    if (key_waiting()) {
      read_keystroke();  // any key: taken by the stop, not left for the result
      stop = true;
    }
  };
  end_search(s, optimise(optimiser_problem(s), control));
}

}  // namespace

std::optional<GearModel> run_optimiser_screen(OptimiserScreen& s) {
  bool draw = true;
  for (;;) {
    if (draw) draw_optimiser_screen(s);
    const Keystroke keystroke = read_keystroke();
    OptimiserKeyAction action = optimiser_screen_key(s, keystroke.code, keystroke.scan);
    switch (action) {
      case OptimiserKeyAction::leave:
        return std::nullopt;
      case OptimiserKeyAction::accept:
        // The result is read without a test, so optimiser_screen_key must give accept only while
        // s.result is held.
        return s.result->after.gear;
      case OptimiserKeyAction::start:
        run_search(s);
        break;
      case OptimiserKeyAction::type_bounds: {
        // Both bounds are asked for even when the first is left blank, so that either one can be
        // typed alone.
        const double low = typed_at(s, OptimiserPrompt::low_bound);
        const double high = typed_at(s, OptimiserPrompt::high_bound);
        take_typed_bounds(s, low, high);
        break;
      }
      case OptimiserKeyAction::type_slip:
        take_typed_slip(s, typed_at(s, OptimiserPrompt::slip_limit));
        break;
      case OptimiserKeyAction::type_lead_band: {
        const double low = typed_at(s, OptimiserPrompt::lead_low);
        // A blank low lead means no band, so the second prompt is skipped and NaN is passed for
        // both ends.
        const double high = std::isnan(low) ? low : typed_at(s, OptimiserPrompt::lead_high);
        take_typed_lead_band(s, low, high);
        break;
      }
      case OptimiserKeyAction::type_full_cut_off:
        take_typed_full_cut_off(s, typed_at(s, OptimiserPrompt::full_cut_off));
        break;
      case OptimiserKeyAction::none:
      case OptimiserKeyAction::redraw:
        break;
    }
    draw = action != OptimiserKeyAction::none;
  }
}
#endif
