#include "display/notching_session.h"

#include <cmath>
#include <limits>

#include "display/notching_drawing.h"
#include "display/notching_screen.h"
#include "display/what_if_drawing.h"
#include "graphics/device.h"
#include "panels/entry_fields.h"
#include "platform/keyboard.h"

std::optional<GearModel> show_notching_table(const PassView& pass) {
  NotchingScreen screen;
  start_notching_screen(screen, pass);
  recompute_notching_screen(screen);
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
      if (kept) break;
    }
    if (action == NotchingKeyAction::recompute) recompute_notching_screen(screen);
    draw = action != NotchingKeyAction::none;
  }
  clear_viewport();
  return kept;
}

std::optional<GearModel> run_what_if_screen(WhatIfScreen& s) {
  recompute_what_if_screen(s);
  bool draw = true;
  for (;;) {
    if (draw) draw_what_if_screen(s);
    const Keystroke keystroke = read_keystroke();
    WhatIfKeyAction action = what_if_screen_key(s, keystroke.code, keystroke.scan);
    if (action == WhatIfKeyAction::leave) return std::nullopt;
    if (action == WhatIfKeyAction::keep) return s.gear;
    if (action == WhatIfKeyAction::type_value) {
      // Enter alone leaves the value as it is; the field never yields NaN.
      double typed = std::numeric_limits<double>::quiet_NaN();
      const ValueField field = draw_value_prompt(s);
      enter_real(s.entry_panel, field.u, field.v, typed);
      action = !std::isnan(typed) && take_typed_value(s, typed) ? WhatIfKeyAction::recompute
                                                                : WhatIfKeyAction::redraw;
    }
    if (action == WhatIfKeyAction::recompute) recompute_what_if_screen(s);
    draw = action != WhatIfKeyAction::none;
  }
}
