// A whole headless session in virtual time, in this process: the title, one
// pass (engine by its first four letters, no changes, the equal-lead angle,
// the die deflection, the sweep and results file), the summary, a full turn
// of the animation (180 steps), Quit. Everything a user waits for costs
// nothing here, so the figure is the program's own work per session.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/pass.h"
#include "records/dimension_table.h"
#include "records/engine_record.h"
#include "records/record_file.h"
#include "examples/sample_engines.h"
#include "flow/main_loop.h"
#include "flow/main_menu.h"
#include "model/linkage_solver.h"
#include "panels/panel.h"
#include "platform/console.h"
#include "platform/console_screen.h"
#include "graphics/device.h"
#include "platform/headless.h"
#include "platform/program_end.h"

namespace {

// A folder of its own holding the record file, current while it lives.
class SessionFolder {
 public:
  SessionFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lw_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
    EngineRecord r;
    set_record_name(r, "Jubilee5in");
    r.gear = sample_engines::five_inch_gauge();
    const RecordBytes bytes = encode_record(r);
    std::ofstream(data_file_name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
  }
  ~SessionFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::filesystem::path path_, previous_;
};

std::string session_keys() {
  std::string keys = "Jubi\r"  // the engine by its first four letters
                     "Y"       // Is this OK ?
                     "N"       // Any modifications
                     "N"       // Save engine record?
                     "15\r"    // the equal-lead lifting-arm angle
                     " ";      // after the die deflection
  keys += "2 ";                 // the summary, any key back to the menu
  keys += "1";                  // the animation:
  keys += std::string(180, ' ');  // a full turn, one step per key
  keys += "M";                  // back to the menu
  keys += "6";                  // Quit
  return keys;
}

// What stays program-wide (the screen's start-up hint, the console) back to
// its start, as in a new process; the pass is a new value each run.
void fresh_program() {
  reset_screen_state();
  reset_console_screen();
  console_reset_transcript();
}

void BM_HeadlessSession(benchmark::State& state) {
  SessionFolder folder;
  const std::string keys = session_keys();
  long long virtual_ms = 0;
  for (auto _ : state) {
    fresh_program();
    HeadlessBackend& headless = use_headless(HeadlessOptions{keys, ""});
    int status = 0;
    Pass pass;
    try {
      run_program(pass);
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
    if (graphics_open()) close_graphics();
    if (status != 0 || headless.keys_left() != 0) {
      state.SkipWithError("the session did not end with Quit after its last key");
      break;
    }
    virtual_ms = headless.virtual_time_ms();
    benchmark::DoNotOptimize(pass.solution.motion.valve_motion[0]);
  }
  state.counters["virtual_ms"] = static_cast<double>(virtual_ms);
}
BENCHMARK(BM_HeadlessSession)->Unit(benchmark::kMillisecond);

}  // namespace
