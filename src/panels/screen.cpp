#include "panels/screen.h"

#include <string>

#include "platform/console.h"
#include "graphics/device.h"
#include "platform/display.h"
#include "platform/key_endings.h"
#include "platform/program_end.h"

int16_t screen_max_x() { return get_max_x(); }
int16_t screen_max_y() { return get_max_y(); }

namespace {

// The hint is the command line's, set once before the program starts (a
// window that cannot open suggests --headless): a setting of the process,
// as the graphics device is one per process.
std::string failure_hint;

struct Registration {
  BuiltIn what;
  const char* failure_text;
};

// The drivers and fonts built into the program, in the order they are
// registered.
constexpr Registration built_ins[] = {
    {BuiltIn::egavga_driver, "Can't register egavga driver"},
    {BuiltIn::cga_driver, "Can't register cga driver"},
    {BuiltIn::small_stroked_font, "Can't register small font"},
    {BuiltIn::sans_serif_stroked_font, "Can't register sans-s font"},
};

}  // namespace

void set_graphics_failure_hint(const char* line) { failure_hint = line != nullptr ? line : ""; }

const char* graphics_failure_hint() { return failure_hint.c_str(); }

void reset_screen_state() { failure_hint.clear(); }

void start_graphics() {
  // A missing driver or font is only reported here: if the display then
  // needs it, the open below fails and ends the program.
  for (const Registration& r : built_ins) {
    if (register_built_in(r.what) < 0) console_error_report(r.failure_text);
  }

  open_graphics();
  const int16_t result = graph_result();
  if (result != gr_ok) {
    const std::string hint_line = failure_hint.empty() ? "" : failure_hint + "\n";
    end_after_stdout_text_and_key(1, "Graphics error: %s\n%sPress any key to halt:",
                                  graph_error_message(result).c_str(), hint_line.c_str());
  }

  set_user_char_size(1, 1, 3, 2);
  set_text_style(small_font, horiz_dir, user_char_size);
  set_viewport(0, 0, screen_max_x(), screen_max_y(), true);
  clear_device();
}
