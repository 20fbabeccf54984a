// The display list's costs at 640 x 480: a screen of panels, text, a grid
// and a curve drawn with the recording off and on (off must cost nothing
// measurable; on, what the window and the web page pay for F11); a frame of
// the animation's kind drawn over and over (the list must stay short); and
// the screen written as cairo's SVG, our own SVG and a one-page PDF.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>

#include "graphics/device.h"
#include "graphics/display_list.h"
#include "graphics/vector_output.h"

namespace {

void open_screen(bool recording) {
  set_screen_size(640, 480);
  open_device();
  record_drawing(recording);
}

void panel(int left, int top, int right, int bottom, int16_t fill) {
  set_colour(white);
  set_fill_style(solid_fill, fill);
  const Point corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  fill_poly(corners);
}

// A screen like the summary: three panels of text, a grid with a curve.
void draw_screen() {
  set_bk_colour(light_grey);
  clear_device();
  panel(20, 10, 320, 40, red);
  panel(20, 50, 330, 465, white);
  panel(360, 215, 620, 465, white);
  set_colour(blue);
  set_text_style(small_font, horiz_dir, user_char_size);
  set_user_char_size(1, 1, 3, 2);
  char text[64];
  for (int k = 0; k < 28; ++k) {
    std::snprintf(text, sizeof text, "Length of hanger, lifting arm to exp.link  %6.3f", 3.25 + k);
    out_text_xy(30, 60 + 14 * k, text);
  }
  set_colour(red);
  for (int k = 0; k < 16; ++k) out_text_xy(370, 225 + 14 * k, "Cut-off    66.25 %   Lead 0.047");
  panel(360, 10, 620, 180, cyan);
  set_colour(blue);
  for (int k = 0; k <= 10; ++k) line(360 + 26 * k, 10, 360 + 26 * k, 180);
  for (int k = 0; k <= 5; ++k) line(360, 10 + 34 * k, 620, 10 + 34 * k);
  set_colour(white);
  move_to(490 + 100, 95);
  for (int k = 1; k <= 180; ++k) {
    const double a = k * 2 * std::numbers::pi / 180;
    line_to(490 + static_cast<int>(100 * std::cos(a)), 95 + static_cast<int>(60 * std::sin(a + 0.6)));
  }
}

void BM_DrawScreen(benchmark::State& state) {
  open_screen(state.range(0) != 0);
  for (auto _ : state) {
    draw_screen();
    benchmark::DoNotOptimize(framebuffer().pixels.data());
  }
  state.counters["ops"] = static_cast<double>(recorded_drawing().ops.size());
  record_drawing(false);
}
BENCHMARK(BM_DrawScreen)->ArgName("recording")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The animation's way: panels redrawn, the last linkage drawn again in red
// and the next one in yellow, frame after frame on the same screen.
void BM_AnimationFrame(benchmark::State& state) {
  open_screen(state.range(0) != 0);
  draw_screen();
  int frame = 0;
  auto linkage = [](int i, int16_t colour) {
    const double a = i * 2 * std::numbers::pi / 180;
    const int cx = 200 + static_cast<int>(40 * std::cos(a)), cy = 300 + static_cast<int>(40 * std::sin(a));
    set_colour(colour);
    line(200, 300, cx, cy);
    line(cx, cy, 450, 280 + static_cast<int>(10 * std::sin(a)));
    circle(cx, cy, 4);
  };
  for (auto _ : state) {
    panel(360, 10, 620, 40, dark_grey);
    set_colour(white);
    out_text_xy(370, 20, "valve 0.123  piston 1.234");
    linkage(frame, red);
    linkage(frame + 1, yellow);
    frame = (frame + 1) % 180;
    benchmark::DoNotOptimize(framebuffer().pixels.data());
  }
  state.counters["ops"] = static_cast<double>(recorded_drawing().ops.size());
  record_drawing(false);
}
BENCHMARK(BM_AnimationFrame)->ArgName("recording")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

enum Writer { cairo_svg = 0, plain_svg = 1, pdf = 2 };

void BM_WriteScreen(benchmark::State& state) {
  open_screen(true);
  draw_screen();
  const DisplayList list = recorded_drawing();
  record_drawing(false);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    switch (state.range(0)) {
      case cairo_svg: out = svg_of_drawing(list); break;
      case plain_svg: out = plain_svg_of_drawing(list); break;
      default: out = pdf_of_drawings(std::span(&list, 1), PageLayout::screen); break;
    }
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteScreen)->ArgName("cairo_svg0_plain_svg1_pdf2")->Arg(cairo_svg)->Arg(plain_svg)->Arg(pdf)->Unit(benchmark::kMillisecond);

}  // namespace
