// The SDL window on a real X display (the suite runs under xvfb-run; the
// window opens on an X server of the test's own when Xvfb is there): what
// it shows after a present, read back from its renderer, at one and at two
// screen pixels a pixel and with black bars; keys, key repeat, F12 and the
// close button through its events; and the invisible video drivers
// counting as no display.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/png.h"
#include "platform/sdl_window.h"
#include "support/private_x_server.h"
#include "support/test_support.h"
#include "support/vector_match.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The system's X and D-Bus libraries that SDL loads keep a few blocks to the
// end, some in libraries already unloaded, so no suppression can name them:
// what is allocated while SDL is in use is left out of the leak check (our
// own code's leaks are checked by the headless tests).
class LeakCheckPaused {
 public:
#if defined(__SANITIZE_ADDRESS__)
  LeakCheckPaused() { __lsan_disable(); }
  ~LeakCheckPaused() { __lsan_enable(); }
#else
  LeakCheckPaused() = default;
#endif
  LeakCheckPaused(const LeakCheckPaused&) = delete;
  LeakCheckPaused& operator=(const LeakCheckPaused&) = delete;
};

// An environment variable set or unset for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Every colour, in a pattern that shows any shift, flip or smear.
Framebuffer test_screen(int width, int height) {
  Framebuffer f{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      f.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((x / 3 + y / 5 + x * y) % 16);
  return f;
}

uint32_t argb(uint8_t colour) {
  const Rgb c = palette_rgb[colour];
  return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

class SdlWindow : public ::testing::Test {
 protected:
  [[maybe_unused]] LeakCheckPaused leak_check_paused;

  void SetUp() override {
    // An X server of the test's own when Xvfb is there, else the display
    // the suite runs under.
    server.emplace();
    const char* display = std::getenv("DISPLAY");
    if (server->display().empty() && (display == nullptr || display[0] == '\0'))
      GTEST_SKIP() << "no Xvfb and no X display";
    if (!server->display().empty()) {
      display_var.emplace("DISPLAY", server->display().c_str());
      wayland_var.emplace("WAYLAND_DISPLAY", nullptr);
    }
    // The software renderer draws into the window's own surface, so what the
    // window shows can be read back after it is presented.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    window_backend = make_sdl_backend();
    if (!window_backend) GTEST_SKIP() << "no window can be opened on this display";
  }
  void TearDown() override {
    window_backend.reset();
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    wayland_var.reset();
    display_var.reset();
    server.reset();
  }

  SDL_Window* window() { return sdl_window_of(*window_backend); }

  // Waits until the window and its renderer have taken this size.
  bool settle_at(int width, int height) {
    // Only a guard against a hang: the window usually settles at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      SDL_PumpEvents();
      int ww = 0, wh = 0, ow = 0, oh = 0;
      SDL_GetWindowSize(window(), &ww, &wh);
      SDL_GetRendererOutputSize(SDL_GetRenderer(window()), &ow, &oh);
      if (ww == width && wh == height && ow == width && oh == height) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // What the window shows, as ARGB pixels, row by row.
  std::vector<uint32_t> shown(int& width, int& height) {
    SDL_Renderer* r = SDL_GetRenderer(window());
    width = height = 0;
    if (r == nullptr || SDL_GetRendererOutputSize(r, &width, &height) != 0) return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) return {};
    return pixels;
  }

  // How many window pixels differ from the screen drawn scale times larger
  // at (left, top), and how many outside it are not black.
  size_t differences(const Framebuffer& screen, int scale, int left, int top) {
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = shown(w, h);
    if (pixels.empty()) return SIZE_MAX;
    size_t n = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int sx = (x - left) / scale, sy = (y - top) / scale;
        const bool inside = x >= left && y >= top && sx < screen.width && sy < screen.height;
        const uint32_t want = inside ? argb(screen.at(sx, sy)) : 0xFF000000u;
        n += (pixels[static_cast<size_t>(y) * w + x] | 0xFF000000u) != want;
      }
    }
    return n;
  }

  static void push_key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
  }
  static void push_text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
  static void push_quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }

  std::optional<test_support::PrivateXServer> server;
  std::optional<EnvVar> display_var, wayland_var;
  std::unique_ptr<Backend> window_backend;
};

TEST_F(SdlWindow, ShowsTheFramebufferExactlyScaledAndCentred) {
  ASSERT_TRUE(window_backend->open_display(640, 480));
  ASSERT_NE(window(), nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(window()), "Linkwright Valvegear");
  ASSERT_TRUE(settle_at(640, 480));
  const Framebuffer screen = test_screen(640, 480);
  window_backend->present(screen);
  EXPECT_EQ(differences(screen, 1, 0, 0), 0u);
  EXPECT_GT(differences(screen, 1, 1, 0), 100000u);  // what is read back is the picture

  // A later drawing change shows at the next present.
  Framebuffer changed = screen;
  std::fill(changed.pixels.begin(), changed.pixels.begin() + 640 * 10, uint8_t{14});
  window_backend->present(changed);
  EXPECT_EQ(differences(changed, 1, 0, 0), 0u);

  // Twice the size: every screen pixel becomes a 2 x 2 block.
  SDL_SetWindowSize(window(), 1280, 960);
  ASSERT_TRUE(settle_at(1280, 960));
  window_backend->present(screen);
  EXPECT_EQ(differences(screen, 2, 0, 0), 0u);

  // A wider window: the screen at its own size, black bars either side.
  SDL_SetWindowSize(window(), 800, 480);
  ASSERT_TRUE(settle_at(800, 480));
  window_backend->present(screen);
  EXPECT_EQ(differences(screen, 1, 80, 0), 0u);

  // A screen of another size is shown only once the display is opened at
  // that size.
  const Framebuffer small = test_screen(320, 240);
  window_backend->present(small);
  EXPECT_EQ(differences(screen, 1, 80, 0), 0u);
  ASSERT_TRUE(window_backend->open_display(320, 240));
  SDL_SetWindowSize(window(), 640, 480);
  ASSERT_TRUE(settle_at(640, 480));
  window_backend->present(small);
  EXPECT_EQ(differences(small, 2, 0, 0), 0u);

  window_backend->close_display();
  EXPECT_EQ(window(), nullptr);
}

TEST_F(SdlWindow, KeysRepeatScreenshotAndCloseButton) {
  test_support::TempDir dir;
  ASSERT_TRUE(window_backend->open_display(640, 480));
  const Framebuffer screen = test_screen(640, 480);
  window_backend->present(screen);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  // Text and keys without text, in the order typed; F12 is never seen.
  push_text("Y");
  push_key(SDLK_F12);
  push_key(SDLK_RETURN);
  push_key(SDLK_F1);
  push_key(SDLK_LEFT);
  std::vector<int> codes;
  for (int i = 0; i < 6; ++i) codes.push_back(window_backend->read_key());
  EXPECT_EQ(codes, (std::vector<int>{'Y', 13, 0, 59, 0, 75}));
  Framebuffer saved;
  ASSERT_TRUE(read_png("linkwright-0001.png", saved));
  EXPECT_EQ(saved.pixels, screen.pixels);

  // A held key repeats, but adds nothing while a code is still waiting.
  push_key(SDLK_SPACE);
  push_text(" ");
  push_key(SDLK_SPACE, true);
  push_text(" ");
  push_key(SDLK_DOWN, true);
  EXPECT_EQ(window_backend->read_key(), ' ');
  push_key(SDLK_SPACE, true);
  push_text(" ");
  EXPECT_EQ(window_backend->read_key(), ' ');

  // A delay keeps looking at the window: the close button ends the program
  // with status 0 even in the middle of a wait.
  // The wait is far longer than the suite's time limit, so only the close
  // can end it.
  push_quit();
  EXPECT_EQ(test_support::run_to_end([&] { window_backend->wait(24 * 3600 * 1000); }), 0);
  EXPECT_EQ(test_support::run_to_end([&] { window_backend->read_key(); }), 0);
}

// F12 never writes over a picture already in the folder: each press takes
// the first number not yet used.
TEST_F(SdlWindow, F12TakesTheFirstNumberNotYetUsed) {
  test_support::TempDir dir;
  test_support::write_file("linkwright-0001.png", "an earlier picture");
  test_support::write_file("linkwright-0003.png", "another earlier picture");
  ASSERT_TRUE(window_backend->open_display(640, 480));
  const Framebuffer screen = test_screen(640, 480);
  window_backend->present(screen);

  for (const char* expected : {"linkwright-0002.png", "linkwright-0004.png", "linkwright-0005.png"}) {
    SCOPED_TRACE(expected);
    testing::internal::CaptureStderr();
    push_key(SDLK_F12);
    window_backend->wait(0);  // the events are taken
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(expected), std::string::npos) << said;
    Framebuffer saved;
    ASSERT_TRUE(read_png(expected, saved));
    EXPECT_EQ(saved.pixels, screen.pixels);
  }
  EXPECT_EQ(test_support::read_file("linkwright-0001.png"), "an earlier picture");
  EXPECT_EQ(test_support::read_file("linkwright-0003.png"), "another earlier picture");
  EXPECT_FALSE(std::filesystem::exists("linkwright-0006.png"));
}

// F11 saves the screen as last shown as an SVG, under the first number not
// yet used, and the program never sees the key; drawing after the present
// is not in it.
TEST_F(SdlWindow, F11SavesTheShownScreenAsAnSvg) {
  test_support::TempDir dir;
  test_support::write_file("linkwright-0001.svg", "an earlier picture");
  set_screen_size(640, 480);
  open_device();
  set_colour(yellow);
  for (int k = 0; k < 20; ++k) line(20 * k, 0, 20 * k + 200, 479);
  set_text_style(sans_serif_font, horiz_dir, 4);
  out_text_xy(40, 200, "Valve events");
  ASSERT_TRUE(window_backend->open_display(640, 480));
  const Framebuffer screen = framebuffer();
  window_backend->present(screen);
  set_fill_style(solid_fill, red);
  bar(0, 0, 639, 479);  // not shown yet

  testing::internal::CaptureStderr();
  push_key(SDLK_F11);
  push_text("Y");
  EXPECT_EQ(window_backend->read_key(), 'Y');
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("screen saved as linkwright-0002.svg"), std::string::npos) << said;
  EXPECT_EQ(test_support::read_file("linkwright-0001.svg"), "an earlier picture");
  if (!vector_test::have_tool("rsvg-convert")) GTEST_SKIP() << "needs rsvg-convert (Debian librsvg2-bin)";
  const std::optional<vector_test::RgbImage> picture = vector_test::rasterise_svg("linkwright-0002.svg", 640, 480);
  ASSERT_TRUE(picture.has_value());
  vector_test::expect_match("window-f11", screen, vector_test::shown_in(*picture, 640, 480, vector_test::oversampling));
  close_graphics();
}

// The screen size the window takes without --size: the largest whole
// multiple of 640 x 480 that fits the display, and never less than 640 x
// 480.
TEST(SdlDisplay, TheBestScreenIsTheLargestMultipleOf640By480ThatFits) {
  [[maybe_unused]] LeakCheckPaused leak_check_paused;
  struct Case {
    const char* screen;
    int width, height;
  };
  const Case cases[] = {
      {"2000x1500x24", 1920, 1440}, {"1300x1000x24", 1280, 960}, {"1920x1079x24", 1280, 960},
      {"1279x1024x24", 640, 480},   {"600x400x24", 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    test_support::PrivateXServer server(c.screen);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb cannot be started here";
    EnvVar display("DISPLAY", server.display().c_str()), wayland("WAYLAND_DISPLAY", nullptr),
        driver("SDL_VIDEODRIVER", "x11");
    const WindowSize best = best_screen_size();
    EXPECT_EQ(best.width, c.width);
    EXPECT_EQ(best.height, c.height);
  }
}

// Without a display SDL may fall back to a video driver that shows nothing;
// that counts as no display unless SDL_VIDEODRIVER asked for it by name.
TEST(SdlDisplay, InvisibleDriversCountAsNoDisplay) {
  [[maybe_unused]] LeakCheckPaused leak_check_paused;
  {
    EnvVar display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
    EXPECT_EQ(make_sdl_backend(), nullptr);
  }
  for (const char* invisible : {"offscreen", "dummy"}) {
    SCOPED_TRACE(invisible);
    {
      // A display named but not there, and the fallback chosen by hint
      // rather than by the user's environment.
      EnvVar display("DISPLAY", ":97531"), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
      SDL_SetHint(SDL_HINT_VIDEODRIVER, invisible);
      EXPECT_EQ(make_sdl_backend(), nullptr);
      SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    {
      // Asked for by name it is used: a window that shows nothing but works.
      EnvVar driver("SDL_VIDEODRIVER", invisible);
      std::unique_ptr<Backend> b = make_sdl_backend();
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(b->open_display(64, 48));
      b->present(test_screen(64, 48));
      b->close_display();
    }
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
