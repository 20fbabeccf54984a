// The web page's backend (see web_canvas.h).
#include "platform/web_canvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "graphics/display_list.h"
#include "graphics/vector_output.h"
#include "platform/web_keys.h"

namespace {

constexpr const char* canvas_target = "#screen";
// A PC's key buffer held 16 keys; more typed ahead are dropped.
constexpr size_t max_waiting_codes = 16;

// The page's side of the canvas: pixels in, cursor shown or hidden, the
// program's state for the page and its tests, the screen saved.
// clang-format off
EM_JS(void, web_show_pixels, (const uint8_t* rgba, int width, int height), {
  const canvas = Module.canvas;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  canvas.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
});

EM_JS(void, web_show_cursor, (int shown), { Module.canvas.style.cursor = shown ? "default" : "none"; });

EM_JS(void, web_tell_state, (int waits, int what), {
  Module.lkwWaits = waits;
  Module.lkwWaiting = ["", "key", "delay"][what];
});

EM_JS(void, web_save_screen, (), {
  if (Module.saveScreen) Module.saveScreen();
});

EM_JS(void, web_save_svg, (const char* text, int length), {
  if (Module.saveSvg) Module.saveSvg(HEAPU8.slice(text, text + length));
});

// A key read gives the browser its event loop back until a key arrives:
// no polling, so a page left waiting at a question costs nothing.
EM_ASYNC_JS(void, web_wait_for_key, (), {
  await new Promise(function (resolve) { Module.lkwKeyArrived = resolve; });
  Module.lkwKeyArrived = null;
});

EM_JS(void, web_wake_key_reader, (), {
  if (Module.lkwKeyArrived) Module.lkwKeyArrived();
});

EM_JS(int, web_canvas_width, (), { return Module.canvas.width; });
EM_JS(int, web_canvas_height, (), { return Module.canvas.height; });
// clang-format on

enum Waiting { working = 0, for_key = 1, for_delay = 2 };

class WebBackend;
WebBackend* shown_backend = nullptr;  // the one whose screen the page's button saves

class WebBackend final : public Backend {
 public:
  WebBackend() {
    // The display list is kept from the start, for the SVG of the screen.
    record_drawing(true);
    shown_backend = this;
    for (int i = 0; i < 256; ++i) {
      const Rgb c = palette_rgb[i % 16];
      rgba_of_[i] = {c.r, c.g, c.b, 255};
    }
    emscripten_set_keydown_callback(canvas_target, this, true, &WebBackend::on_key_down);
    emscripten_set_mousemove_callback(canvas_target, this, true, &WebBackend::on_mouse);
    emscripten_set_mousedown_callback(canvas_target, this, true, &WebBackend::on_mouse);
    emscripten_set_mouseup_callback(canvas_target, this, true, &WebBackend::on_mouse);
    web_show_cursor(0);
    web_tell_state(0, working);
  }
  ~WebBackend() override {
    if (shown_backend == this) shown_backend = nullptr;
    emscripten_set_keydown_callback(canvas_target, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(canvas_target, nullptr, true, nullptr);
    emscripten_set_mousedown_callback(canvas_target, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(canvas_target, nullptr, true, nullptr);
  }
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  bool open_display(int width, int height) override {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    return true;
  }

  void close_display() override {}

  void present(const Framebuffer& screen) override {
    const size_t n = static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height);
    if (screen.width <= 0 || screen.height <= 0 || screen.pixels.size() != n) return;
    rgba_.resize(n * 4);
    for (size_t k = 0; k < n; ++k) {
      const std::array<uint8_t, 4>& c = rgba_of_[screen.pixels[k]];
      std::copy(c.begin(), c.end(), rgba_.begin() + static_cast<ptrdiff_t>(4 * k));
    }
    web_show_pixels(rgba_.data(), screen.width, screen.height);
    shown_drawing_ = recorded_drawing();
  }

  // The screen as last shown, as vector graphics.
  void save_svg() const {
    const std::string svg = svg_of_drawing(shown_drawing_);
    if (!svg.empty()) web_save_svg(svg.data(), static_cast<int>(svg.size()));
  }

  int read_key() override {
    web_tell_state(++waits_, for_key);
    while (codes_.empty()) web_wait_for_key();
    const int code = codes_.front();
    codes_.pop_front();
    web_tell_state(waits_, working);
    return code;
  }

  void wait(int milliseconds) override {
    web_tell_state(waits_, for_delay);
    const double end = emscripten_get_now() + std::max(0, milliseconds);
    // The browser may wake a sleeper early or late; the wait is as long as
    // asked, never shorter.
    for (double now = emscripten_get_now(); now < end; now = emscripten_get_now()) {
      emscripten_sleep(static_cast<unsigned>(std::ceil(std::min(end - now, 100.0))));
    }
    web_tell_state(waits_, working);
  }

  // The browser gets its event loop for a moment, so the canvas shows what
  // was drawn and the keys typed meanwhile arrive.
  bool key_waiting() override {
    emscripten_sleep(0);
    return !codes_.empty();
  }

  void mouse_show() override { web_show_cursor(1); }
  void mouse_hide() override { web_show_cursor(0); }

  int16_t mouse_read(int16_t& column, int16_t& row) override {
    column = limits_.clamp_x(placed_ ? placed_column_ : pointer_column_);
    row = limits_.clamp_y(placed_ ? placed_row_ : pointer_row_);
    return buttons_;
  }

  void mouse_set_position(int16_t column, int16_t row) override {
    placed_ = true;
    placed_column_ = column;
    placed_row_ = row;
  }

  void mouse_limit_x(int16_t min, int16_t max) override { limits_.limit_x(min, max); }
  void mouse_limit_y(int16_t min, int16_t max) override { limits_.limit_y(min, max); }

 private:
  static EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void* self) {
    return static_cast<WebBackend*>(self)->key_down(*e) ? EM_TRUE : EM_FALSE;
  }

  static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self) {
    static_cast<WebBackend*>(self)->mouse(type, *e);
    return EM_FALSE;
  }

  // True when the page keeps the key from the browser.
  bool key_down(const EmscriptenKeyboardEvent& e) {
    if (is_web_screenshot_key(e.key)) {
      if (!e.repeat) web_save_screen();
      return true;
    }
    if (is_web_svg_screenshot_key(e.key)) {
      if (!e.repeat) save_svg();
      return true;
    }
    const WebKey k = web_key_codes(e.key, WebModifiers{e.ctrlKey != 0, e.altKey != 0, e.metaKey != 0});
    if (k.codes.count == 0) return false;
    // A held key repeats only while nothing is waiting.
    const bool dropped_repeat = e.repeat && !codes_.empty();
    // An extended key's two codes are queued together or not at all.
    if (!dropped_repeat && codes_.size() + static_cast<size_t>(k.codes.count) <= max_waiting_codes) {
      for (int i = 0; i < k.codes.count; ++i) codes_.push_back(k.codes.codes[static_cast<size_t>(i)]);
      web_wake_key_reader();
    }
    return k.taken;
  }

  void mouse(int type, const EmscriptenMouseEvent& e) {
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      placed_ = false;
      double css_width = 0, css_height = 0;
      emscripten_get_element_css_size(canvas_target, &css_width, &css_height);
      pointer_column_ = to_screen(static_cast<double>(e.targetX), css_width, width_);
      pointer_row_ = to_screen(static_cast<double>(e.targetY), css_height, height_);
    }
    // The browser's button bits are the mouse driver's: 1 left, 2 right, 4 middle.
    buttons_ = static_cast<int16_t>(e.buttons & 7);
  }

  // A position on the canvas as the page shows it to a screen pixel.
  static int to_screen(double css, double css_size, int pixels) {
    if (!(css_size > 0) || pixels <= 0) return 0;
    const double p = std::floor(css * pixels / css_size);
    return static_cast<int>(std::clamp(p, 0.0, static_cast<double>(pixels - 1)));
  }

  std::array<std::array<uint8_t, 4>, 256> rgba_of_{};
  DisplayList shown_drawing_;
  std::vector<uint8_t> rgba_;
  int width_ = 0, height_ = 0;
  std::deque<uint8_t> codes_;
  int waits_ = 0;
  int pointer_column_ = 0, pointer_row_ = 0;
  bool placed_ = false;
  int placed_column_ = 0, placed_row_ = 0;
  int16_t buttons_ = 0;
  MouseLimits limits_;
};

}  // namespace

// The page's "Save the screen as SVG".
extern "C" EMSCRIPTEN_KEEPALIVE void lkw_save_screen_svg() {
  if (shown_backend != nullptr) shown_backend->save_svg();
}

std::unique_ptr<Backend> make_web_backend() { return std::make_unique<WebBackend>(); }

CanvasSize web_canvas_size() { return CanvasSize{web_canvas_width(), web_canvas_height()}; }
