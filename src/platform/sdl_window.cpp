// The SDL2 window backend (see sdl_window.h).
#include "platform/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "graphics/device.h"
#include "graphics/display_list.h"
#include "platform/keyboard.h"
#include "graphics/png.h"
#include "platform/program_end.h"
#include "platform/sdl_keys.h"
#include "platform/vector_files.h"

namespace {

constexpr const char* window_title = "Linkwright Valvegear";
constexpr int base_width = 640;
constexpr int base_height = 480;
// A PC's key buffer held 16 keys; more typed ahead are dropped.
constexpr size_t max_waiting_codes = 16;
// While waiting, events are looked at this often, and the window is
// repainted at least this often in case the system lost its contents.
constexpr Uint32 event_poll_ms = 50;
constexpr Uint64 repaint_ms = 500;

// Settings for every use of SDL here, before its video is started.
void prepare_sdl() {
  // Ctrl+C and termination keep their usual effect on the process instead of
  // becoming a close request, and a long design session does not keep the
  // screensaver away.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

// The video drivers that show nothing: SDL falls back to them when there is
// no display, so they count as a display only when asked for by name.
bool is_invisible_driver(const char* name) {
  if (name == nullptr) return true;
  return std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
         std::strcmp(name, "evdev") == 0;
}

bool video_driver_chosen_by_user() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  return chosen != nullptr && chosen[0] != '\0';
}

// The scale factor and destination of the screen in an output of ow x oh
// pixels: as large as fits, aspect kept, centred.
struct Placement {
  SDL_Rect rect{0, 0, 0, 0};
  bool whole_multiple = false;
  bool visible = false;
};

Placement place(int tw, int th, int ow, int oh) {
  Placement p;
  if (tw <= 0 || th <= 0 || ow <= 0 || oh <= 0) return p;
  const double scale = std::min(static_cast<double>(ow) / tw, static_cast<double>(oh) / th);
  // In range before the conversion, not after it.
  const int w = static_cast<int>(std::clamp(std::floor(tw * scale), 1.0, static_cast<double>(ow)));
  const int h = static_cast<int>(std::clamp(std::floor(th * scale), 1.0, static_cast<double>(oh)));
  p.rect = SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
  p.whole_multiple = w % tw == 0 && h % th == 0 && w / tw == h / th;
  p.visible = true;
  return p;
}

class SdlBackend final : public Backend {
 public:
  // The video subsystem is already started for us. The display list is
  // kept from the start, for F11.
  SdlBackend() { record_drawing(true); }
  ~SdlBackend() override {
    close_display();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  SDL_Window* window() const { return window_; }

  bool open_display(int width, int height) override {
    if (width <= 0 || height <= 0) return false;
    const bool new_size = width != texture_width_ || height != texture_height_;
    if (window_ == nullptr) {
      if (!create_window(width, height)) return false;
    } else if (new_size) {
      const WindowSize fitted = fit_to_display(width, height);
      SDL_SetWindowSize(window_, fitted.width, fitted.height);
    }
    if ((texture_ == nullptr || new_size) && !create_texture(width, height)) return false;
    repaint();
    return true;
  }

  void close_display() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) {
      SDL_StopTextInput();
      SDL_DestroyWindow(window_);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    texture_width_ = texture_height_ = 0;
  }

  void present(const Framebuffer& screen) override {
    if (texture_ == nullptr || screen.width != texture_width_ || screen.height != texture_height_ ||
        screen.pixels.size() != static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height)) {
      return;
    }
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return;
    for (int y = 0; y < screen.height; ++y) {
      auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target) + static_cast<ptrdiff_t>(y) * pitch);
      const uint8_t* in = screen.pixels.data() + static_cast<size_t>(y) * screen.width;
      for (int x = 0; x < screen.width; ++x) out[x] = argb_[in[x]];
    }
    SDL_UnlockTexture(texture_);
    shown_ = screen;
    shown_drawing_ = recorded_drawing();
    repaint();
    take_events();
  }

  int read_key() override {
    if (window_ == nullptr) {
      // No window to type into: the terminal is the only keyboard left.
      const int key = read_terminal_key();
      if (key < 0) end_program(1);
      return key;
    }
    for (;;) {
      take_events();
      end_if_closed();
      if (!codes_.empty()) {
        const int code = codes_.front();
        codes_.pop_front();
        return code;
      }
      wait_for_event(event_poll_ms);
    }
  }

  // Events are taken as they come, so the window repaints, the close
  // button works and keys queue while the program works.
  bool key_waiting() override {
    if (window_ == nullptr) return false;
    take_events();
    end_if_closed();
    return !codes_.empty();
  }

  void wait(int milliseconds) override {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(0, milliseconds));
    for (;;) {
      take_events();
      end_if_closed();
      const Uint64 now = SDL_GetTicks64();
      if (now >= end) return;
      wait_for_event(static_cast<Uint32>(std::min<Uint64>(end - now, event_poll_ms)));
    }
  }

  void mouse_show() override { SDL_ShowCursor(SDL_ENABLE); }
  void mouse_hide() override { SDL_ShowCursor(SDL_DISABLE); }

  int16_t mouse_read(int16_t& column, int16_t& row) override {
    take_events();
    const Uint32 state = SDL_GetMouseState(nullptr, nullptr);
    int x = placed_column_, y = placed_row_;
    if (!placed_) window_to_screen(pointer_x_, pointer_y_, x, y);
    column = limits_.clamp_x(x);
    row = limits_.clamp_y(y);
    int16_t buttons = 0;
    if ((state & SDL_BUTTON_LMASK) != 0) buttons |= 1;
    if ((state & SDL_BUTTON_RMASK) != 0) buttons |= 2;
    if ((state & SDL_BUTTON_MMASK) != 0) buttons |= 4;
    return buttons;
  }

  void mouse_set_position(int16_t column, int16_t row) override {
    // Motion from before the move must not undo it.
    take_events();
    placed_ = true;
    placed_column_ = column;
    placed_row_ = row;
    if (window_ == nullptr) return;
    screen_to_window(column, row, warp_x_, warp_y_);
    SDL_WarpMouseInWindow(window_, warp_x_, warp_y_);
  }

  void mouse_limit_x(int16_t min, int16_t max) override { limits_.limit_x(min, max); }
  void mouse_limit_y(int16_t min, int16_t max) override { limits_.limit_y(min, max); }

 private:
  WindowSize fit_to_display(int width, int height) const {
    SDL_Rect usable{0, 0, 0, 0};
    const int display = window_ != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
      return WindowSize{width, height};
    }
    if (width <= usable.w && height <= usable.h) return WindowSize{width, height};
    const Placement p = place(width, height, usable.w, usable.h);
    return WindowSize{p.rect.w, p.rect.h};
  }

  bool create_window(int width, int height) {
    const WindowSize size = fit_to_display(width, height);
    window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (window_ == nullptr) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
      close_display();
      return false;
    }
    for (int i = 0; i < 256; ++i) {
      const Rgb c = palette_rgb[i % 16];
      argb_[i] = 0xFF000000u | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
    }
    SDL_StartTextInput();
    SDL_ShowCursor(SDL_DISABLE);  // hidden until shown, as under a PC mouse driver
    SDL_GetMouseState(&pointer_x_, &pointer_y_);
    codes_.clear();
    closed_ = false;
    return true;
  }

  bool create_texture(int width, int height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_width_ = texture_height_ = 0;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) {
      std::fprintf(stderr, "linkwright: the window cannot show a %d x %d screen: %s\n", width, height,
                   SDL_GetError());
      return false;
    }
    texture_width_ = width;
    texture_height_ = height;
    // Black until the first present.
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &target, &pitch) == 0) {
      for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target) + static_cast<ptrdiff_t>(y) * pitch);
        std::fill(row, row + width, argb_[0]);
      }
      SDL_UnlockTexture(texture_);
    }
    return true;
  }

  Placement placement() const {
    int ow = 0, oh = 0;
    if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) return Placement{};
    return place(texture_width_, texture_height_, ow, oh);
  }

  void repaint() {
    needs_repaint_ = false;
    last_repaint_ = SDL_GetTicks64();
    if (renderer_ == nullptr) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const Placement p = placement();
    if (texture_ != nullptr && p.visible) {
      // Pixel for pixel at whole multiples; smoothed at any other scale,
      // where repeating whole pixels would make lines uneven.
      SDL_SetTextureScaleMode(texture_, p.whole_multiple ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      SDL_RenderCopy(renderer_, texture_, nullptr, &p.rect);
    }
    SDL_RenderPresent(renderer_);
  }

  // Window coordinates (the mouse's) to screen pixels, and back.
  void window_to_screen(int wx, int wy, int& column, int& row) const {
    column = row = 0;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    if (window_ == nullptr || renderer_ == nullptr) return;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ww <= 0 || wh <= 0) return;
    const Placement p = placement();
    if (!p.visible) return;
    const double px = (wx + 0.5) * ow / ww;
    const double py = (wy + 0.5) * oh / wh;
    const double fx = std::floor((px - p.rect.x) * texture_width_ / p.rect.w);
    const double fy = std::floor((py - p.rect.y) * texture_height_ / p.rect.h);
    column = static_cast<int>(std::clamp(fx, 0.0, static_cast<double>(texture_width_ - 1)));
    row = static_cast<int>(std::clamp(fy, 0.0, static_cast<double>(texture_height_ - 1)));
  }

  void screen_to_window(int column, int row, int& wx, int& wy) const {
    wx = wy = 0;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    if (window_ == nullptr || renderer_ == nullptr) return;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
    const Placement p = placement();
    if (!p.visible) return;
    const double px = p.rect.x + (column + 0.5) * p.rect.w / texture_width_;
    const double py = p.rect.y + (row + 0.5) * p.rect.h / texture_height_;
    wx = static_cast<int>(std::clamp(std::floor(px * ww / ow), 0.0, static_cast<double>(std::max(0, ww - 1))));
    wy = static_cast<int>(std::clamp(std::floor(py * wh / oh), 0.0, static_cast<double>(std::max(0, wh - 1))));
  }

  void wait_for_event(Uint32 timeout_ms) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(timeout_ms)) == 1) handle(e);
  }

  // Takes every waiting event; repaints when the window needs it.
  void take_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1) handle(e);
    if (window_ != nullptr && (needs_repaint_ || SDL_GetTicks64() - last_repaint_ >= repaint_ms)) repaint();
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            closed_ = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            needs_repaint_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        key_down(e.key);
        break;
      case SDL_TEXTINPUT:
        text_input(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        // The move's own motion event leaves the placed position standing.
        if (placed_ && e.motion.x == warp_x_ && e.motion.y == warp_y_) break;
        placed_ = false;
        pointer_x_ = e.motion.x;
        pointer_y_ = e.motion.y;
        break;
      default:
        break;
    }
  }

  void key_down(const SDL_KeyboardEvent& key) {
    text_is_repeat_ = key.repeat != 0;
    if (is_screenshot_key(key.keysym.sym)) {
      if (key.repeat == 0) save_screenshot();
      return;
    }
    if (is_svg_screenshot_key(key.keysym.sym)) {
      if (key.repeat == 0) save_svg_screenshot();
      return;
    }
    const KeyCodes k = key_codes_for(key.keysym.sym, key.keysym.mod);
    if (k.count == 0) return;
    if (key.repeat != 0 && !codes_.empty()) return;
    queue(k.codes.data(), static_cast<size_t>(k.count));
  }

  void text_input(const char* text) {
    const std::string codes = key_codes_for_text(text);
    const bool repeat = text_is_repeat_;
    text_is_repeat_ = false;
    if (codes.empty() || (repeat && !codes_.empty())) return;
    for (const char c : codes) {
      const auto code = static_cast<uint8_t>(c);
      queue(&code, 1);
    }
  }

  // An extended key's two codes are queued together or not at all.
  void queue(const uint8_t* codes, size_t count) {
    if (codes_.size() + count > max_waiting_codes) return;
    for (size_t i = 0; i < count; ++i) codes_.push_back(codes[i]);
  }

  void save_screenshot() {
    if (shown_.pixels.empty()) return;
    std::error_code ec;
    for (int n = next_shot_; n <= 9999; ++n) {
      std::array<char, 32> name{};
      std::snprintf(name.data(), name.size(), "linkwright-%04d.png", n);
      if (std::filesystem::exists(name.data(), ec)) continue;
      next_shot_ = n + 1;
      if (write_png(shown_, name.data())) {
        std::fprintf(stderr, "linkwright: screen saved as %s\n", name.data());
      } else {
        std::fprintf(stderr, "linkwright: cannot save the screen as %s\n", name.data());
      }
      return;
    }
    std::fprintf(stderr, "linkwright: no free screenshot name left in this folder\n");
  }

  // The screen as last shown, as vector graphics.
  void save_svg_screenshot() {
    if (shown_.pixels.empty()) return;
    const std::string name = first_unused_name("linkwright", "svg");
    if (name.empty()) {
      std::fprintf(stderr, "linkwright: no free screenshot name left in this folder\n");
      return;
    }
    const std::string why = write_svg_file(name, shown_drawing_);
    if (why.empty()) {
      std::fprintf(stderr, "linkwright: screen saved as %s\n", name.c_str());
    } else {
      std::fprintf(stderr, "linkwright: cannot save the screen as %s: %s\n", name.c_str(), why.c_str());
    }
  }

  // The close button: everything written stays written, then the program
  // ends with status 0.
  void end_if_closed() {
    if (!closed_) return;
    if (window_ != nullptr) SDL_HideWindow(window_);
    end_program(0);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  std::array<Uint32, 256> argb_{};
  Framebuffer shown_{0, 0, {}};  // the screen as last shown, for F12
  DisplayList shown_drawing_;    // and its display list, for F11
  bool needs_repaint_ = false;
  Uint64 last_repaint_ = 0;
  bool closed_ = false;

  std::deque<uint8_t> codes_;
  bool text_is_repeat_ = false;
  int next_shot_ = 1;

  int pointer_x_ = 0, pointer_y_ = 0;  // window coordinates
  bool placed_ = false;                // the program placed the cursor since it last moved
  int placed_column_ = 0, placed_row_ = 0;
  int warp_x_ = -1, warp_y_ = -1;
  MouseLimits limits_;
};

}  // namespace

// A desktop session names its display in the environment; without one there
// is nothing to open, and probing the video drivers would only print their
// complaints on stderr before falling back to an invisible driver.
bool desktop_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && v[0] != '\0') return true;
  }
  return false;
}

std::unique_ptr<Backend> make_sdl_backend() {
  if (!desktop_named() && !video_driver_chosen_by_user()) return nullptr;
  prepare_sdl();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  if (is_invisible_driver(SDL_GetCurrentVideoDriver()) && !video_driver_chosen_by_user()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<SdlBackend>();
}

WindowSize best_screen_size() {
  WindowSize best{base_width, base_height};
  prepare_sdl();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return best;
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    const int k = std::max(1, std::min(usable.w / base_width, usable.h / base_height));
    best = WindowSize{base_width * k, base_height * k};
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return best;
}

SDL_Window* sdl_window_of(Backend& backend) {
  auto* sdl = dynamic_cast<SdlBackend*>(&backend);
  return sdl != nullptr ? sdl->window() : nullptr;
}
