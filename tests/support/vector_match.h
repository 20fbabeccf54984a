// Looking at vector output as a person would: an SVG rasterised by
// rsvg-convert (Debian librsvg2-bin) and a PDF's pages by pdftoppm (Debian
// poppler-utils), each held against the screen's framebuffer.
//
// The tolerance: a pixel matches when the same palette colour, exactly,
// lies within one pixel of it (its 3 x 3 neighbourhood) in the other
// picture; this is looked at both ways, from the screen's pixels and from
// the rasterised ones, and a pixel that fails either way counts once.
// Rasterised without anti-aliasing (rsvg honours shape-rendering
// "crispEdges", pdftoppm has -aa no -aaVector no), a pixel is painted when
// its centre lies inside a shape: the edges of a shape then fall on the
// same pixels as the raster's, or on their neighbours.
#pragma once

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/device.h"
#include "graphics/png.h"
#include "support/test_support.h"

extern char** environ;

namespace vector_test {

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
  const png_color black{0, 0, 0};
  if (png_image_finish_read(&image, &black, rgb.data(), 0, nullptr) == 0) {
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

// Runs a program found on the PATH; its exit status, or -1.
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

// The SVG rasterised at width x height; crisp: without anti-aliasing.
inline std::optional<RgbImage> rasterise_svg(const std::filesystem::path& svg, int width, int height,
                                             bool crisp = true) {
  std::filesystem::path source = svg;
  if (crisp) {
    std::string text = test_support::read_file(svg);
    const size_t root = text.find("<svg");
    if (root == std::string::npos) return std::nullopt;
    text.insert(root + 4, " shape-rendering=\"crispEdges\"");
    source = svg.string() + ".crisp.svg";
    test_support::write_file(source, text);
  }
  const std::filesystem::path png = svg.string() + ".png";
  if (run_tool({"rsvg-convert", "-w", std::to_string(width), "-h", std::to_string(height), "-o", png.string(),
                source.string()}) != 0)
    return std::nullopt;
  return read_rgb_png(png);
}

// Every page of the PDF at this resolution, in order.
inline std::vector<RgbImage> rasterise_pdf(const std::filesystem::path& pdf, double dpi, bool crisp = true) {
  const std::filesystem::path folder = pdf.string() + ".pages";
  std::filesystem::create_directories(folder);
  std::vector<std::string> args{"pdftoppm", "-r", std::to_string(dpi), "-png"};
  if (crisp) args.insert(args.end(), {"-aa", "no", "-aaVector", "no"});
  args.insert(args.end(), {pdf.string(), (folder / "page").string()});
  std::vector<RgbImage> pages;
  if (run_tool(args) != 0) return pages;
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
  for (int i = 0; i < 16; ++i)
    if (palette_rgb[i].r == c.r && palette_rgb[i].g == c.g && palette_rgb[i].b == c.b) return i;
  return -1;
}

struct Match {
  size_t pixels = 0;     // looked at
  size_t differing = 0;  // failing the tolerance either way
  size_t exact = 0;      // of the same colour in both, at the same place
  // The screen's size: white where a pixel fails, dark grey where it
  // matches but not exactly, black elsewhere.
  Framebuffer difference;
  double differing_percent() const {
    return pixels == 0 ? 100.0 : 100.0 * static_cast<double>(differing) / static_cast<double>(pixels);
  }
};

// The screen against its rasterised picture, whose part from (left, top) on
// is held against it (the picture on a page), pixel by pixel.
inline Match compare(const Framebuffer& screen, const RgbImage& picture, int left = 0, int top = 0) {
  Match m;
  if (left < 0 || top < 0 || picture.width < left + screen.width || picture.height < top + screen.height) {
    m.pixels = m.differing = static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height);
    return m;
  }
  std::vector<int> seen(static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height));
  m.difference = Framebuffer{screen.width, screen.height, std::vector<uint8_t>(seen.size(), black)};
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      seen[static_cast<size_t>(y) * screen.width + x] = palette_index_of(picture.at(left + x, top + y));
  auto near = [&](auto colour_at, int x, int y, int want) {
    for (int j = std::max(0, y - 1); j <= std::min(screen.height - 1, y + 1); ++j)
      for (int i = std::max(0, x - 1); i <= std::min(screen.width - 1, x + 1); ++i)
        if (colour_at(i, j) == want) return true;
    return false;
  };
  auto screen_at = [&](int x, int y) { return static_cast<int>(screen.at(x, y) & 15); };
  auto seen_at = [&](int x, int y) { return seen[static_cast<size_t>(y) * screen.width + x]; };
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      ++m.pixels;
      const int want = screen_at(x, y), got = seen_at(x, y);
      uint8_t& shown = m.difference.pixels[static_cast<size_t>(y) * screen.width + x];
      if (want == got) {
        ++m.exact;
        continue;
      }
      shown = dark_grey;
      if (!near(seen_at, x, y, want) || got < 0 || !near(screen_at, x, y, got)) {
        ++m.differing;
        shown = white;
      }
    }
  }
  return m;
}

// The comparison as a test's expectation: at most tolerated_percent of the
// pixels may fail. Prints what it measured; on a failure writes the screen,
// the rasterised picture's pixels as the screen sees them and the
// difference into vector_diffs/ of the build folder.
inline Match expect_match(const std::string& name, const Framebuffer& screen, const RgbImage& picture,
                          double tolerated_percent, int left = 0, int top = 0) {
  const Match m = compare(screen, picture, left, top);
  std::printf("vector match %s: %zu of %zu pixels differ (%.4f %%), %zu exact\n", name.c_str(), m.differing,
              m.pixels, m.differing_percent(), m.exact);
  EXPECT_LE(m.differing_percent(), tolerated_percent) << name;
  if (m.differing_percent() > tolerated_percent && !m.difference.pixels.empty()) {
    const std::filesystem::path diffs = std::filesystem::path(LW_BINARY_DIR) / "vector_diffs";
    std::filesystem::create_directories(diffs);
    write_png(screen, (diffs / (name + ".screen.png")).string());
    write_png(m.difference, (diffs / (name + ".difference.png")).string());
    ADD_FAILURE() << "see " << (diffs / (name + ".difference.png")).string()
                  << " (white: failing, grey: within the tolerance)";
  }
  return m;
}

}  // namespace vector_test
