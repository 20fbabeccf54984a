// Looking at vector output as a person would: an SVG rasterised by
// rsvg-convert (Debian librsvg2-bin) and a PDF's pages by pdftoppm (Debian
// poppler-utils), anti-aliased as any viewer shows them, each held against
// the screen's framebuffer.
//
// The picture is rasterised `oversampling` times finer than the screen, so
// each screen pixel is a block of sub-pixels; a sub-pixel whose colour is
// exactly a palette colour, inside an area of that colour, counts; one
// blended by anti-aliasing (an edge crossing it) is set aside. The
// tolerance:
//   - a screen pixel's colour must show in the picture within one pixel of
//     it (among the sub-pixels of its 3 x 3 neighbourhood), and
//   - every palette colour the picture shows in a pixel, inside an area of
//     that colour, must be the screen's colour within one pixel of it;
// a pixel failing either fails, and at most tolerated_percent of a screen's
// pixels may fail. (The renderers' modes without anti-aliasing are no help:
// where the program's shapes abut or overlap, as the strokes of a letter
// do, they fill the gaps between them.)
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/device.h"
#include "graphics/png.h"
#include "support/test_support.h"

extern char** environ;

namespace vector_test {

// At most this share of a picture's pixels may fail the tolerance.
constexpr double tolerated_percent = 0.02;
// How much finer than the screen a picture is rasterised.
constexpr int oversampling = 3;

struct RgbImage {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// Any PNG, as 8-bit RGB (an alpha channel composited on black).
inline std::optional<RgbImage> read_rgb_png(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  const png_color black_background{0, 0, 0};
  if (png_image_finish_read(&image, &black_background, rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  RgbImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (size_t k = 0; k < out.pixels.size(); ++k) out.pixels[k] = Rgb{rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]};
  png_image_free(&image);
  return out;
}

// Runs a program found on the PATH, its output thrown away; its exit
// status, or -1.
inline int run_tool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline bool have_tool(const char* name) {
  return run_tool({"sh", "-c", std::string("command -v ") + name + " >/dev/null"}) == 0;
}

// The SVG rasterised `factor` times the size width x height.
inline std::optional<RgbImage> rasterise_svg(const std::filesystem::path& svg, int width, int height,
                                             int factor = oversampling) {
  const std::filesystem::path png = svg.string() + ".png";
  if (run_tool({"rsvg-convert", "-w", std::to_string(width * factor), "-h", std::to_string(height * factor), "-o",
                png.string(), svg.string()}) != 0)
    return std::nullopt;
  return read_rgb_png(png);
}

// Every page of the PDF at `factor` times this resolution, in order.
inline std::vector<RgbImage> rasterise_pdf(const std::filesystem::path& pdf, double dpi, int factor = oversampling) {
  const std::filesystem::path folder = pdf.string() + ".pages";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  char resolution[32];
  std::snprintf(resolution, sizeof resolution, "%.6f", dpi * factor);
  std::vector<RgbImage> pages;
  if (run_tool({"pdftoppm", "-r", resolution, "-png", pdf.string(), (folder / "page").string()}) != 0) return pages;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  // page-1.png ... page-9.png, or page-01.png ... with more pages: the same
  // width for every number, so the names sort in page order.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    if (std::optional<RgbImage> page = read_rgb_png(f)) pages.push_back(std::move(*page));
  }
  return pages;
}

// The palette index of a colour, or -1 for a colour outside the palette.
inline int palette_index_of(const Rgb& c) {
  // Each channel of a palette colour is 0, 0x55, 0xAA or 0xFF; the rest is
  // looked up.
  auto level = [](uint8_t v) { return v % 0x55 == 0 ? v / 0x55 : -1; };
  const int r = level(c.r), g = level(c.g), b = level(c.b);
  if (r < 0 || g < 0 || b < 0) return -1;
  static const std::array<int8_t, 64> index = [] {
    std::array<int8_t, 64> t;
    t.fill(-1);
    for (int i = 0; i < 16; ++i)
      t[static_cast<size_t>(palette_rgb[i].r / 0x55 * 16 + palette_rgb[i].g / 0x55 * 4 + palette_rgb[i].b / 0x55)] =
          static_cast<int8_t>(i);
    return t;
  }();
  return index[static_cast<size_t>(r * 16 + g * 4 + b)];
}

// What a finely rasterised picture shows in each pixel of a screen of
// width x height: the palette colours among the pixel's sub-pixels, one bit
// each, all of them and those inside areas of their colour. The screen's
// pixel (x, y) covers the picture's sub-pixels from (left + x * factor,
// top + y * factor) on (left, top: where the screen lies in the picture,
// as on a page).
struct Shown {
  int width = 0, height = 0;
  std::vector<uint16_t> colours, solid;
  uint16_t at(int x, int y) const { return colours[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
  uint16_t solid_at(int x, int y) const { return solid[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// Whether a sub-pixel lies inside an area of its colour rather than on an
// anti-aliased edge that happens to blend to a palette colour (light grey
// half over black is dark grey): one of its four neighbours has its colour.
inline bool inside_area(const RgbImage& fine, int x, int y) {
  const Rgb& c = fine.at(x, y);
  int same = 0;
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
    const int nx = x + dx, ny = y + dy;
    if (nx < 0 || ny < 0 || nx >= fine.width || ny >= fine.height) continue;
    const Rgb& n = fine.at(nx, ny);
    same += n.r == c.r && n.g == c.g && n.b == c.b;
  }
  return same >= 1;
}

inline Shown shown_in(const RgbImage& fine, int width, int height, double factor, double left = 0, double top = 0) {
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  Shown s{width, height, std::vector<uint16_t>(n, 0), std::vector<uint16_t>(n, 0)};
  for (int y = 0; y < height; ++y) {
    const int fy0 = static_cast<int>(std::floor(top + y * factor)), fy1 = static_cast<int>(std::floor(top + (y + 1) * factor));
    for (int x = 0; x < width; ++x) {
      const int fx0 = static_cast<int>(std::floor(left + x * factor));
      const int fx1 = static_cast<int>(std::floor(left + (x + 1) * factor));
      uint16_t bits = 0, solid = 0;
      for (int fy = std::max(0, fy0); fy < std::min(fine.height, fy1); ++fy) {
        for (int fx = std::max(0, fx0); fx < std::min(fine.width, fx1); ++fx) {
          const int i = palette_index_of(fine.at(fx, fy));
          if (i < 0) continue;
          bits = static_cast<uint16_t>(bits | (1u << i));
          if (inside_area(fine, fx, fy)) solid = static_cast<uint16_t>(solid | (1u << i));
        }
      }
      s.colours[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = bits;
      s.solid[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = solid;
    }
  }
  return s;
}

struct Match {
  size_t pixels = 0;     // looked at
  size_t differing = 0;  // failing the tolerance
  size_t exact = 0;      // where the picture shows the screen's colour and no other
  // The screen's size: white where a pixel fails, dark grey where it
  // passes but not exactly, black elsewhere.
  Framebuffer difference;
  double differing_percent() const {
    return pixels == 0 ? 100.0 : 100.0 * static_cast<double>(differing) / static_cast<double>(pixels);
  }
};

inline Match compare(const Framebuffer& screen, const Shown& picture) {
  Match m;
  m.pixels = static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height);
  if (picture.width != screen.width || picture.height != screen.height) {
    m.differing = m.pixels;
    return m;
  }
  m.difference = Framebuffer{screen.width, screen.height, std::vector<uint8_t>(m.pixels, black)};
  auto around = [&](int x, int y, auto bits_at) {
    uint16_t bits = 0;
    for (int j = std::max(0, y - 1); j <= std::min(screen.height - 1, y + 1); ++j)
      for (int i = std::max(0, x - 1); i <= std::min(screen.width - 1, x + 1); ++i)
        bits = static_cast<uint16_t>(bits | bits_at(i, j));
    return bits;
  };
  auto screen_bits = [&](int x, int y) { return static_cast<uint16_t>(1u << (screen.at(x, y) & 15)); };
  auto picture_bits = [&](int x, int y) { return picture.at(x, y); };
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const uint16_t want = screen_bits(x, y), shown = picture.at(x, y);
      uint8_t& mark = m.difference.pixels[static_cast<size_t>(y) * screen.width + x];
      if (shown == want) {
        ++m.exact;
        continue;
      }
      mark = dark_grey;
      // Found among all the colours near; belonging looked at for those
      // inside areas, an edge's blend being no colour of its own.
      const bool found = (around(x, y, picture_bits) & want) != 0;
      const bool belongs = (picture.solid_at(x, y) & ~around(x, y, screen_bits)) == 0;
      if (!found || !belongs) {
        ++m.differing;
        mark = white;
      }
    }
  }
  return m;
}

// The comparison as a test's expectation. Prints what it measured; on a
// failure writes the screen and the difference into vector_diffs/ of the
// build folder.
inline Match expect_match(const std::string& name, const Framebuffer& screen, const Shown& picture,
                          double tolerated = tolerated_percent) {
  const Match m = compare(screen, picture);
  std::printf("vector match %s: %zu of %zu pixels differ (%.4f %%), %zu exact\n", name.c_str(), m.differing,
              m.pixels, m.differing_percent(), m.exact);
  EXPECT_LE(m.differing_percent(), tolerated) << name;
  if (m.differing_percent() > tolerated && !m.difference.pixels.empty()) {
    const std::filesystem::path diffs = std::filesystem::path(LW_BINARY_DIR) / "vector_diffs";
    std::filesystem::create_directories(diffs);
    write_png(screen, (diffs / (name + ".screen.png")).string());
    write_png(m.difference, (diffs / (name + ".difference.png")).string());
    ADD_FAILURE() << "see " << (diffs / (name + ".difference.png")).string()
                  << " (white: failing, grey: passing but not exact)";
  }
  return m;
}

}  // namespace vector_test
