// Drawing a full-screen panel with 20 lines of normal text at 640 x 480
// through the headless backend.
#include <benchmark/benchmark.h>

#include "panels/panel.h"
#include "panels/panel_text.h"
#include "graphics/device.h"
#include "platform/headless.h"

namespace {

void full_screen_panel_with_twenty_lines(benchmark::State& state) {
  use_headless();
  set_screen_size(640, 480);
  start_graphics();
  Panel p;
  for (auto _ : state) {
    draw_panel(p, 0, 0, 1, 1, white, blue);
    for (int line = 0; line < 20; ++line)
      panel_printf(p, 0.05, 0.95 - line * 0.045, "Line %2d: eccentric rod length   %8.3f", line,
                   12.5 + line);
    benchmark::DoNotOptimize(framebuffer().pixels.data());
  }
}
BENCHMARK(full_screen_panel_with_twenty_lines)->Unit(benchmark::kMicrosecond);

}  // namespace
