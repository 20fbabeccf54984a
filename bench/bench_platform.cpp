// The graphics device's basic costs at 640 x 480 through the headless
// backend: clearing the screen, a line across it (solid, patterned, thick),
// a line far off the screen, a summary line of text, and writing the
// screen as a PNG.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "graphics/device.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "graphics/png.h"

namespace {

void open_screen() {
  use_headless();
  set_screen_size(640, 480);
  open_graphics();
  graph_result();
}

void full_screen_clear(benchmark::State& state) {
  open_screen();
  set_bk_colour(light_grey);
  for (auto _ : state) {
    clear_device();
    benchmark::DoNotOptimize(framebuffer().pixels.data());
  }
}
BENCHMARK(full_screen_clear)->Unit(benchmark::kMicrosecond);

// Arguments: line style and thickness.
void line_across_the_screen(benchmark::State& state) {
  open_screen();
  const auto style = static_cast<int16_t>(state.range(0));
  set_line_style(style, 0xFF18, static_cast<int16_t>(state.range(1)));
  for (auto _ : state) {
    line(0, 100, 639, 140);
    benchmark::DoNotOptimize(framebuffer().pixels.data());
  }
}
BENCHMARK(line_across_the_screen)
    ->ArgNames({"style", "thickness"})
    ->Args({solid_line, norm_width})
    ->Args({user_line, norm_width})
    ->Args({solid_line, thick_width})
    ->Unit(benchmark::kNanosecond);

// Ends two billion pixels apart: only the part on the screen costs.
void line_from_far_off_the_screen(benchmark::State& state) {
  open_screen();
  const int far = std::numeric_limits<int>::max();
  for (auto _ : state) {
    line(-far, -far / 2, far, far / 2);
    benchmark::DoNotOptimize(framebuffer().pixels.data());
  }
}
BENCHMARK(line_from_far_off_the_screen)->Unit(benchmark::kNanosecond);

void summary_line_of_text(benchmark::State& state) {
  open_screen();
  set_text_style(small_font, horiz_dir, user_char_size);
  set_user_char_size(1, 1, 3, 2);
  char text[64];
  std::snprintf(text, sizeof text, "%-43s %-5.3f", " Ratio of rocker arms (see linkage diagram) ", 1.25);
  for (auto _ : state) {
    out_text_xy(20, 200, text);
    benchmark::DoNotOptimize(framebuffer().pixels.data());
  }
}
BENCHMARK(summary_line_of_text)->Unit(benchmark::kMicrosecond);

// A drawn screen (panels, lines, text) written as a PNG.
void png_write(benchmark::State& state) {
  open_screen();
  set_bk_colour(light_grey);
  clear_device();
  set_fill_style(solid_fill, blue);
  bar(20, 20, 300, 460);
  set_colour(white);
  for (int k = 0; k < 40; ++k) line(320, 20 + 10 * k, 620, 460 - 10 * k);
  set_text_style(small_font, horiz_dir, user_char_size);
  set_user_char_size(1, 1, 3, 2);
  for (int k = 0; k < 30; ++k) out_text_xy(30, 30 + 14 * k, " Length of hanger, lifting arm to exp.link   3.250");
  const std::string path = (std::filesystem::temp_directory_path() / "lw_bench_platform.png").string();
  for (auto _ : state) {
    if (!write_png(framebuffer(), path)) state.SkipWithError("cannot write the PNG");
  }
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
  std::filesystem::remove(path, ec);
}
BENCHMARK(png_write)->Unit(benchmark::kMillisecond);

}  // namespace
