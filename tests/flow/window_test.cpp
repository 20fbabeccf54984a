// The program in its real window on an X display (Xvfb in the test run),
// driven with real key events through the X server and looked at through
// window dumps: the title and a pass must show, pixel for pixel, what the
// headless run of the same keys draws, and leave the same files.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "flow/flow_fixture.h"
#include "graphics/device.h"
#include "graphics/png.h"
#include "support/private_x_server.h"

namespace flow_test {
namespace {

using Clock = std::chrono::steady_clock;

// How long a test waits for what it needs before it takes the program or
// the X server to have hung. Nothing here is timed.
constexpr auto hang_guard = std::chrono::seconds(60);

// A window dump in the X window dump format (as written by xwd): a header
// of big-endian 32-bit fields, the window name, the colour table, then the
// pixels row by row.
struct WindowImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
};

uint32_t big_endian_32(const std::string& b, size_t at) {
  return (uint32_t{static_cast<uint8_t>(b[at])} << 24) | (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(b[at + 3])};
}

uint8_t channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const uint32_t value = (pixel & mask) >> shift;
  const uint32_t max = mask >> shift;
  return static_cast<uint8_t>(max == 255 ? value : value * 255 / max);
}

// Only the true-colour pictures of a 24-bit screen, which is what the test
// display has.
std::optional<WindowImage> decode_xwd(const std::string& b) {
  constexpr size_t fields = 25;
  if (b.size() < fields * 4) return std::nullopt;
  auto field = [&](size_t i) { return big_endian_32(b, i * 4); };
  const uint32_t header_size = field(0), version = field(1), format = field(2);
  const uint32_t width = field(4), height = field(5), byte_order = field(7);
  const uint32_t bits_per_pixel = field(11), bytes_per_line = field(12);
  const uint32_t red_mask = field(14), green_mask = field(15), blue_mask = field(16), ncolours = field(19);
  if (version != 7 || format != 2 || (bits_per_pixel != 24 && bits_per_pixel != 32)) return std::nullopt;
  if (width == 0 || height == 0 || width > 8192 || height > 8192) return std::nullopt;
  const size_t data = size_t{header_size} + size_t{ncolours} * 12;
  const size_t bytes_per_pixel = bits_per_pixel / 8;
  if (bytes_per_line < width * bytes_per_pixel || data + size_t{bytes_per_line} * height > b.size())
    return std::nullopt;

  WindowImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.reserve(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = data + size_t{y} * bytes_per_line + x * bytes_per_pixel;
      uint32_t pixel = 0;
      for (size_t k = 0; k < bytes_per_pixel; ++k) {
        const uint32_t byte = static_cast<uint8_t>(b[at + k]);
        pixel |= byte_order == 0 ? byte << (8 * k) : byte << (8 * (bytes_per_pixel - 1 - k));
      }
      image.pixels.push_back(Rgb{channel(pixel, red_mask), channel(pixel, green_mask), channel(pixel, blue_mask)});
    }
  }
  return image;
}

// How many pixels of the window differ from the screen (all of them when
// the sizes differ).
size_t pixels_differing(const WindowImage& window, const Framebuffer& screen) {
  if (window.width != screen.width || window.height != screen.height)
    return static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height);
  size_t n = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const Rgb want = palette_rgb[screen.at(x, y) % 16];
      const Rgb got = window.pixels[static_cast<size_t>(y) * window.width + x];
      n += got.r != want.r || got.g != want.g || got.b != want.b;
    }
  }
  return n;
}

class WindowTest : public FlowTest {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs it under xvfb-run)";
    xdotool = find_on_path("xdotool");
    xwd = find_on_path("xwd");
    if (!xdotool || !xwd) GTEST_SKIP() << "needs xdotool and xwd (Debian packages xdotool and x11-apps)";
  }

  ProcessResult tool(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}) {
    ProcessOptions options;
    options.timeout_seconds = 60;  // a guard against a hang only
    options.set_env = env.empty() ? display_env : env;
    return run_process(program, args, options);
  }

  // The program's window, once it has been mapped.
  std::optional<std::string> find_window(const RunningProcess& program, Clock::time_point deadline,
                                         const std::vector<std::string>& env = {}) {
    while (Clock::now() < deadline && program.still_running()) {
      const ProcessResult r = tool(*xdotool, {"search", "--onlyvisible", "--name", "^Linkwright Valvegear$"}, env);
      if (r.status == 0 && !r.out.empty()) return r.out.substr(0, r.out.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }

  // Dumps the window until it shows the screen, or the time is up; returns
  // the pixels that still differ.
  size_t wait_for_screen(const std::string& window, const Framebuffer& screen, Clock::time_point deadline) {
    size_t differing = static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height);
    do {
      const ProcessResult r = tool(*xwd, {"-silent", "-id", window});
      if (r.status == 0) {
        if (const std::optional<WindowImage> image = decode_xwd(r.out)) {
          differing = pixels_differing(*image, screen);
          if (differing == 0) return 0;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Clock::now() < deadline);
    return differing;
  }

  void type(const std::string& text) {
    EXPECT_EQ(tool(*xdotool, {"type", "--delay", "40", text}).status, 0);
  }
  void key(const std::string& name) { EXPECT_EQ(tool(*xdotool, {"key", name}).status, 0); }

  std::optional<std::filesystem::path> xdotool, xwd;
  // The tools' display, when the test has an X server of its own.
  std::vector<std::string> display_env;
};

TEST_F(WindowTest, TitleAndAPassInTheRealWindow) {
  const std::string keys_to_menu = pass_to_menu("15");

  // What the screen must show: the headless run of the same keys, stopped
  // at the menu (its first snapshot is the title, its last the menu).
  const std::filesystem::path reference = here("reference"), shots = reference / "shots";
  std::filesystem::create_directories(reference);
  write_file(reference / "lkw_data.dat", sample_record_file());
  ProcessOptions headless = in_dir();
  headless.working_dir = reference;
  headless.stdin_bytes = keys_to_menu;
  const ProcessResult ref = run_linkwright({"--headless", "--keys", "-", "--shots", shots.string()}, headless);
  ASSERT_EQ(ref.status, 3) << describe(ref);
  std::vector<std::filesystem::path> pictures;
  for (const auto& entry : std::filesystem::directory_iterator(shots)) pictures.push_back(entry.path());
  std::sort(pictures.begin(), pictures.end());
  ASSERT_GE(pictures.size(), 2u);
  Framebuffer title, menu;
  ASSERT_TRUE(read_png(pictures.front().string(), title));
  ASSERT_TRUE(read_png(pictures.back().string(), menu));

  // The window on an X server of its own, so no other test's window (a
  // window test of the platform, say, running beside it) can take its keys
  // or be found in its place; in a folder of its own, through the real X
  // video driver.
  test_support::PrivateXServer server;
  if (server.display().empty()) GTEST_SKIP() << "Xvfb cannot be started here";
  display_env = {"DISPLAY=" + server.display()};
  const std::filesystem::path work = here("window");
  std::filesystem::create_directories(work);
  write_file(work / "lkw_data.dat", sample_record_file());
  ProcessOptions options = in_dir();
  options.working_dir = work;
  options.unset_env = {"WAYLAND_DISPLAY"};
  options.set_env = {"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11"};
#if defined(__SANITIZE_ADDRESS__)
  // The system's X and D-Bus libraries that SDL loads keep a few blocks to
  // the end (some in libraries already unloaded, so no suppression can name
  // them). The leak check of our own code is the headless tests'.
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.set_env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":detect_leaks=0");
#endif
  RunningProcess program = start_linkwright({"--size", "640x480"}, options);
  const auto started = Clock::now();

  const std::optional<std::string> window = find_window(program, started + hang_guard);
  ASSERT_TRUE(window.has_value()) << describe(program.wait(5));

  // The title stands for five seconds; how long is the headless tests'
  // business (in virtual time). Here it only has to show.
  EXPECT_EQ(wait_for_screen(*window, title, started + hang_guard), 0u)
      << "the window does not show the title";

  // Real key presses to the focused window; keys pressed during the title
  // wait for the engine selection.
  ASSERT_EQ(tool(*xdotool, {"mousemove", "--window", *window, "20", "20"}).status, 0);
  ASSERT_EQ(tool(*xdotool, {"windowfocus", *window}).status, 0);
  type(std::string(loco_prefix));
  key("Return");
  type("YNN15");
  key("Return");
  key("space");

  EXPECT_EQ(wait_for_screen(*window, menu, Clock::now() + hang_guard), 0u)
      << "the window does not show the menu after the pass";

  type("6");
  const ProcessResult r = program.wait(60);
  EXPECT_EQ(r.status, 0) << describe(r);

  // The same results as the headless pass.
  const ResultsFile f = ResultsFile::read(work / "results.txt");
  EXPECT_EQ(f.lines.size(), 183u);
  EXPECT_EQ(read_file(work / "results.txt"), read_file(reference / "results.txt"));
  EXPECT_EQ(read_file(work / "lkw_data.dat"), sample_record_file());
}

// Without --size the window takes the largest whole multiple of 640 x 480
// that fits the display, and the screen is drawn at that size: the window
// has it, F12 saves a picture of it and F11 an SVG of it. Each case has an
// X server of its own with a screen of that size.
class DefaultWindowSize : public WindowTest {
 protected:
  void SetUp() override {
    xdotool = find_on_path("xdotool");
    if (!xdotool) GTEST_SKIP() << "needs xdotool (Debian package xdotool)";
  }
};

TEST_F(DefaultWindowSize, TheLargestMultipleOf640By480ThatFits) {
  struct Case {
    const char* screen;
    int width, height;
  };
  for (const Case& c : {Case{"1300x1000x24", 1280, 960}, Case{"2000x1500x24", 1920, 1440}}) {
    SCOPED_TRACE(c.screen);
    test_support::PrivateXServer server(c.screen);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb cannot be started here";
    const std::vector<std::string> env{"DISPLAY=" + server.display()};
    const std::filesystem::path work = here(c.screen);
    std::filesystem::create_directories(work);
    write_file(work / "lkw_data.dat", sample_record_file());
    ProcessOptions options = in_dir();
    options.working_dir = work;
    options.unset_env = {"WAYLAND_DISPLAY"};
    options.set_env = {"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11"};
#if defined(__SANITIZE_ADDRESS__)
    // As in the test above: the system's X libraries keep a few blocks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.set_env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":detect_leaks=0");
#endif
    RunningProcess program = start_linkwright({}, options);
    const std::optional<std::string> window = find_window(program, Clock::now() + hang_guard, env);
    ASSERT_TRUE(window.has_value()) << describe(program.wait(5));

    const ProcessResult geometry = tool(*xdotool, {"getwindowgeometry", "--shell", *window}, env);
    ASSERT_EQ(geometry.status, 0) << geometry.err;
    EXPECT_NE(geometry.out.find("WIDTH=" + std::to_string(c.width) + "\n"), std::string::npos) << geometry.out;
    EXPECT_NE(geometry.out.find("HEIGHT=" + std::to_string(c.height) + "\n"), std::string::npos) << geometry.out;

    ASSERT_EQ(tool(*xdotool, {"mousemove", "--window", *window, "20", "20"}, env).status, 0);
    ASSERT_EQ(tool(*xdotool, {"windowfocus", *window}, env).status, 0);
    ASSERT_EQ(tool(*xdotool, {"key", "F12"}, env).status, 0);
    Framebuffer saved;
    const auto deadline = Clock::now() + hang_guard;
    while (!read_png((work / "linkwright-0001.png").string(), saved) && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(saved.width, c.width);
    EXPECT_EQ(saved.height, c.height);
    // F11 saves the same screen as an SVG of its size.
    ASSERT_EQ(tool(*xdotool, {"key", "F11"}, env).status, 0);
    const std::string size = "width=\"" + std::to_string(c.width) + "px\" height=\"" + std::to_string(c.height) + "px\"";
    std::string svg;
    while (svg.find("</svg>") == std::string::npos && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      svg = read_file(work / "linkwright-0001.svg");
    }
    EXPECT_NE(svg.find(size), std::string::npos) << svg.substr(0, 300);
  }
}

}  // namespace
}  // namespace flow_test
