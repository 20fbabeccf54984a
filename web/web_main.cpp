// The program in a web page: the same program as on the desktop, with the
// page's canvas for its screen and the browser's storage for its files.
// The page (index.html, page.js) sizes the canvas and prepares the working
// folder (pre.js) before this starts.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "flow/main_loop.h"
#include "platform/backend.h"
#include "graphics/device.h"
#include "platform/keyboard.h"
#include "platform/persist.h"
#include "platform/program_end.h"
#include "platform/web_canvas.h"

namespace {

// The sides the desktop program accepts for its screen.
constexpr int min_screen_side = 64;
constexpr int max_screen_side = 8192;

// The sample engines, built into the page's program.
constexpr const char* sample_records = "/samples/lkw_data.dat";
constexpr const char* record_file = "lkw_data.dat";

// On a first visit the working folder has no record file: the sample
// engines are put there, as scripts/run.sh does for a new working folder.
// A record file the user emptied is a record file and stays as it is.
void give_first_visit_its_samples() {
  std::error_code ec;
  if (std::filesystem::exists(record_file, ec) || ec) return;
  if (std::filesystem::copy_file(sample_records, record_file, ec)) persist_files();
}

EM_JS(void, web_program_ended, (int status), {
  if (Module.programEnded) Module.programEnded(status);
});

}  // namespace

int main() {
  give_first_visit_its_samples();
  const CanvasSize canvas = web_canvas_size();
  set_screen_size(std::clamp(canvas.width, min_screen_side, max_screen_side),
                  std::clamp(canvas.height, min_screen_side, max_screen_side));
  install_backend(make_web_backend());
  const int status = run_program_to_status();
  // A last console message stays on the screen until a key, as in the window.
  hold_unseen_console();
  if (graphics_open()) close_graphics();
  std::fflush(stdout);
  std::fflush(stderr);
  web_program_ended(status);
  return status;
}
