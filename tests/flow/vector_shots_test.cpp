// The program's screens as vector graphics: the same headless pass written
// with --shots-format png, svg and pdf gives the same snapshots, and every
// screen of it (the title, the engine selection, the lifting-arm question,
// the menu, the summary with its valve diagram, the notching table, the
// valve diagrams),
// rasterised from its SVG (rsvg-convert) or its one-page PDF (pdftoppm),
// matches the PNG of the same screen within the tolerance of
// support/vector_match.h; so do the summary and the notching table at twice
// the size.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "flow/flow_fixture.h"
#include "graphics/device.h"
#include "graphics/png.h"
#include "support/vector_match.h"

namespace flow_test {
namespace {

std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

class VectorShots : public FlowTest {
 protected:
  void SetUp() override {
    if (!vector_test::have_tool("rsvg-convert") || !vector_test::have_tool("pdftoppm"))
      GTEST_SKIP() << "needs rsvg-convert and pdftoppm (Debian librsvg2-bin, poppler-utils)";
    write_samples();
  }

  // The screen's PNG against its SVG and its one-page PDF, rasterised.
  void expect_same_screen(const std::string& name, const std::filesystem::path& png, const std::filesystem::path& svg,
                          const std::filesystem::path& pdf) {
    SCOPED_TRACE(name);
    Framebuffer screen;
    ASSERT_TRUE(read_png(png.string(), screen));
    const int fine = vector_test::oversampling;
    const std::optional<vector_test::RgbImage> from_svg = vector_test::rasterise_svg(svg, screen.width, screen.height);
    ASSERT_TRUE(from_svg.has_value());
    vector_test::expect_match(name + "-svg", screen, vector_test::shown_in(*from_svg, screen.width, screen.height, fine));
    const std::vector<vector_test::RgbImage> pages = vector_test::rasterise_pdf(pdf, 72);
    ASSERT_EQ(pages.size(), 1u);
    vector_test::expect_match(name + "-pdf", screen, vector_test::shown_in(pages[0], screen.width, screen.height, fine));
  }

  // The pass's snapshots in this format, at this size.
  std::vector<std::filesystem::path> shots(const std::string& keys, const std::string& format,
                                           const std::string& size) {
    const std::filesystem::path folder = dir.path() / ("shots-" + format + "-" + size);
    const ProcessResult r = run_headless(keys, {"--shots", folder.string(), "--shots-format", format, "--size", size});
    EXPECT_EQ(r.status, 0) << describe(r);
    return files_in(folder);
  }
};

TEST_F(VectorShots, EveryScreenOfAPassAsSvgAndPdfMatchesItsPng) {
  // The title, the selection, the pass to the menu, the summary, the
  // notching table, its valve diagrams, Quit.
  const std::string keys = pass_to_menu("15") + "2" + " " + "7" + "V" + "\x1b" + "M" + "6";
  const std::vector<std::filesystem::path> png = shots(keys, "png", "640x480");
  const std::vector<std::filesystem::path> svg = shots(keys, "svg", "640x480");
  const std::vector<std::filesystem::path> pdf = shots(keys, "pdf", "640x480");
  ASSERT_GE(png.size(), 10u);
  ASSERT_EQ(svg.size(), png.size());
  ASSERT_EQ(pdf.size(), png.size());
  std::string previous;
  size_t screens = 0;
  for (size_t k = 0; k < png.size(); ++k) {
    EXPECT_EQ(svg[k].extension(), ".svg");
    EXPECT_EQ(pdf[k].extension(), ".pdf");
    // A screen that stands unchanged over several waits is looked at once.
    const std::string bytes = read_file(png[k]);
    if (bytes == previous) continue;
    previous = bytes;
    ++screens;
    expect_same_screen("640x480-" + png[k].stem().string(), png[k], svg[k], pdf[k]);
  }
  EXPECT_GE(screens, 8u);
}

// At twice the size (thick lines three pixels wider, texts drawn with a
// pen two pixels wide), the summary and the notching table, each the last
// screen of a pass that stops there.
TEST_F(VectorShots, TheSummaryAndTheNotchingTableAtTwiceTheSize) {
  for (const auto& [name, keys] : {std::pair{"summary", pass_to_menu("15") + "2"},
                                   std::pair{"notching", pass_to_menu("15") + "7"}}) {
    SCOPED_TRACE(name);
    std::filesystem::path last[3];
    int k = 0;
    for (const std::string format : {"png", "svg", "pdf"}) {
      const std::filesystem::path folder = dir.path() / ("shots-" + format);
      std::filesystem::remove_all(folder);
      const ProcessResult r = run_headless(keys, {"--shots", folder.string(), "--shots-format", format, "--size", "1280x960"});
      EXPECT_EQ(r.status, 3) << describe(r);  // the keys ran out there
      const std::vector<std::filesystem::path> files = files_in(folder);
      ASSERT_FALSE(files.empty());
      last[k++] = files.back();
    }
    expect_same_screen(std::string("1280x960-") + name, last[0], last[1], last[2]);
  }
}

// A snapshot that cannot be written is named on the standard error and the
// pass goes on: a folder standing under the snapshot's name stays as it is.
// A file standing there is replaced by the snapshot.
TEST_F(VectorShots, ASnapshotThatCannotBeWrittenIsToldAndThePassGoesOn) {
  for (const std::string format : {"svg", "pdf"}) {
    SCOPED_TRACE(format);
    const std::filesystem::path blocked = dir.path() / ("blocked-" + format), taken = dir.path() / ("taken-" + format);
    std::filesystem::create_directories(blocked / ("0001." + format) / "kept");
    std::filesystem::create_directories(taken);
    write_file(taken / ("0001." + format), "an older file");
    for (const std::filesystem::path& folder : {blocked, taken}) {
      const ProcessResult r =
          run_headless(pass_to_menu("15") + "6", {"--shots", folder.string(), "--shots-format", format});
      EXPECT_EQ(r.status, 0) << describe(r);
      const bool is_blocked = folder == blocked;
      EXPECT_EQ(r.err.find("cannot write the snapshot " + (folder / ("0001." + format)).string() +
                           ": cannot make the file") != std::string::npos,
                is_blocked)
          << r.err;
    }
    EXPECT_TRUE(std::filesystem::is_directory(blocked / ("0001." + format) / "kept"));
    const std::string replaced = read_file(taken / ("0001." + format));
    EXPECT_TRUE(replaced.starts_with(format == "svg" ? "<?xml" : "%PDF-")) << replaced.substr(0, 40);
    EXPECT_TRUE(std::filesystem::exists(taken / ("0002." + format)));
  }
}

}  // namespace
}  // namespace flow_test
