// linkwright --report NAME --pdf FILE: the printed report as a user gets
// it. Its pages, rendered by pdftoppm, are the five A4 pages expected, each
// matching its reference render (data/report_page_N.png, the page as the
// program draws it on a screen of the page's size) within the tolerance of
// the vector tests (support/vector_match.h); the same date gives the same
// bytes; a file in the way is replaced whole and a file that cannot be
// written leaves everything as it was; mistakes are named with status 2.
//
// After a deliberate change to a page, rewrite the references with
//   LW_UPDATE_REFERENCES=1 ctest -R ReportPdf
// (from the build folder), look at the new PNGs and commit them; a run
// that rewrites fails, naming the files it wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/gear_comparison.h"
#include "display/report_pages.h"
#include "flow/engine_report.h"
#include "flow/flow_fixture.h"
#include "flow/report_pdf.h"
#include "graphics/device.h"
#include "graphics/png.h"
#include "graphics/vector_output.h"
#include "panels/screen.h"
#include "platform/headless.h"
#include "support/vector_match.h"

namespace flow_test {
namespace {

// 1 May 2024, midnight UTC.
constexpr const char* fixed_epoch = "SOURCE_DATE_EPOCH=1714521600";
constexpr int expected_pages = 5;

bool updating_references() {
  const char* v = std::getenv("LW_UPDATE_REFERENCES");
  return v != nullptr && std::string(v) == "1";
}

std::filesystem::path reference_page(int page) {
  return std::filesystem::path(LW_TEST_DATA_DIR) / ("report_page_" + std::to_string(page) + ".png");
}

std::map<std::string, std::string> folder_contents(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = read_file(entry.path());
  return files;
}

class ReportPdf : public FlowTest {
 protected:
  void SetUp() override { write_samples(); }
  ProcessResult report(const std::vector<std::string>& args, std::vector<std::string> env = {fixed_epoch}) {
    ProcessOptions options = in_dir();
    options.set_env = std::move(env);
    return run_linkwright(args, options);
  }
  // The pages as the program draws them for the report of the locomotive
  // with equal leads at 15 degrees, each written as a reference.
  void write_references() {
    // The engine as the report takes it from the samples' file (the first
    // sample, asked for by its first four letters).
    NamedEngine taken;
    taken.record = make_record(loco_name, sample_gears::model_locomotive());
    taken.name = record_name(taken.record);
    taken.asked = loco_prefix;
    const std::optional<NamedEngine> engine = taken;
    NotchingWorkspace workspace;
    ComparedGear gear;
    evaluate_compared_gear(engine->record.gear, 15, NotchingRange{}, ComparisonBasis::setting, workspace, gear);
    ReportDocument doc;
    prepare_report(doc, *engine, gear, 15, NotchingRange{}, ReportDate{"2024-05-01", "2024-05-01T00:00:00Z"});
    use_headless(HeadlessOptions{});
    set_screen_size(report_page_width, report_page_height);
    start_graphics();
    const int count = report_page_count(doc);
    ASSERT_EQ(count, expected_pages);
    for (int page = 1; page <= count; ++page) {
      draw_report_page(doc, page);
      ASSERT_TRUE(write_png(framebuffer(), reference_page(page).string()));
      ADD_FAILURE() << "rewrote " << reference_page(page)
                    << " (LW_UPDATE_REFERENCES=1): look at it and commit it; a run that rewrites does not pass";
    }
    close_graphics();
  }
};

TEST_F(ReportPdf, ThePagesRenderedAreTheFiveExpectedEachWithItsContent) {
  if (!vector_test::have_tool("pdftoppm")) GTEST_SKIP() << "needs pdftoppm (Debian poppler-utils)";
  if (updating_references()) write_references();
  const ProcessResult r = report({"--report", loco_prefix, "--pdf", "report.pdf", "--equal-lead", "15"});
  ASSERT_EQ(r.status, 0) << describe(r);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("engine \"Jubilee5in\" from lkw_data.dat (asked for \"Jubi\"): the report's 5 A4 pages "
                       "written to report.pdf"),
            std::string::npos)
      << r.err;

  // Rendered so that a pixel of the page's drawing is a block of rendered
  // pixels, looked at where the drawing lies on the sheet.
  const PagePlacement at = place_on_page(report_page_width, report_page_height, PageLayout::a4);
  EXPECT_NEAR(at.page_width, 841.89, 0.01);  // A4 landscape, in points
  EXPECT_NEAR(at.page_height, 595.28, 0.01);
  const std::vector<vector_test::RgbImage> pages = vector_test::rasterise_pdf(here("report.pdf"), 72.0 / at.scale);
  ASSERT_EQ(pages.size(), static_cast<size_t>(expected_pages));
  for (int k = 0; k < expected_pages; ++k) {
    SCOPED_TRACE("page " + std::to_string(k + 1));
    const vector_test::RgbImage& page = pages[static_cast<size_t>(k)];
    EXPECT_NEAR(static_cast<double>(page.width) / page.height, 297.0 / 210.0, 0.002);
    Framebuffer reference;
    ASSERT_TRUE(read_png(reference_page(k + 1).string(), reference))
        << "no reference " << reference_page(k + 1) << " (LW_UPDATE_REFERENCES=1 ctest -R ReportPdf writes it)";
    ASSERT_EQ(reference.width, report_page_width);
    ASSERT_EQ(reference.height, report_page_height);
    const int fine = vector_test::oversampling;
    vector_test::expect_match("report-page-" + std::to_string(k + 1), reference,
                              vector_test::shown_in(page, reference.width, reference.height, fine,
                                                    at.x / at.scale * fine, at.y / at.scale * fine));
  }
}

TEST_F(ReportPdf, TheSameDateGivesTheSameBytesAndAFileInTheWayIsReplacedWhole) {
  write_file(here("report.pdf"), "an older report");
  const ProcessResult first = report({"--report", loco_prefix, "--pdf", "report.pdf"});
  ASSERT_EQ(first.status, 0) << describe(first);
  const std::string bytes = read_file(here("report.pdf"));
  EXPECT_TRUE(bytes.starts_with("%PDF-")) << bytes.substr(0, 20);
  EXPECT_NE(bytes.find("/CreationDate (20240501000000Z)"), std::string::npos);
  const ProcessResult again = report({"--report", loco_prefix, "--pdf", "again.pdf"});
  ASSERT_EQ(again.status, 0) << describe(again);
  EXPECT_EQ(read_file(here("again.pdf")), bytes);
  // Only the report and the record file: nothing beside them is left.
  EXPECT_EQ(folder_contents(dir.path()).size(), 3u);

  // Another day, another date in it and nothing else changed but that.
  const ProcessResult later =
      report({"--report", loco_prefix, "--pdf", "later.pdf"}, {"SOURCE_DATE_EPOCH=1717200000"});
  ASSERT_EQ(later.status, 0) << describe(later);
  const std::string later_bytes = read_file(here("later.pdf"));
  EXPECT_NE(later_bytes, bytes);
  EXPECT_NE(later_bytes.find("/CreationDate (20240601000000Z)"), std::string::npos);
}

TEST_F(ReportPdf, AReportThatCannotBeWrittenLeavesEverythingAsItWas) {
  std::filesystem::create_directories(here("taken") / "kept");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* said;
  };
  const Case cases[] = {
      {"a folder under the name", {"--report", loco_prefix, "--pdf", "taken"}, {fixed_epoch},
       "cannot write the report taken: cannot make the file: Is a directory"},
      {"a folder that is not there", {"--report", loco_prefix, "--pdf", "missing/report.pdf"}, {fixed_epoch},
       "cannot write the report missing/report.pdf: cannot make the file: No such file or directory"},
      {"a date that is no number", {"--report", loco_prefix, "--pdf", "report.pdf"}, {"SOURCE_DATE_EPOCH=May"},
       "SOURCE_DATE_EPOCH must be a number of seconds since 1970, not 'May'"},
      {"no such engine", {"--report", "Nope", "--pdf", "report.pdf"}, {fixed_epoch},
       "no engine in lkw_data.dat matches \"Nope\""},
  };
  const auto before = folder_contents(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProcessResult r = report(c.args, c.env);
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(folder_contents(dir.path()), before);
    EXPECT_TRUE(std::filesystem::is_directory(here("taken") / "kept"));
    EXPECT_FALSE(std::filesystem::exists(here("report.pdf")));
  }
}

TEST_F(ReportPdf, MistakesAreNamedWithTheUsageAndStatus2) {
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  const Case cases[] = {
      {{"--report", loco_prefix, "--pdf"}, "--pdf needs a value"},
      {{"--report", loco_prefix, "--pdf", "--csv"}, "--pdf needs a value"},
      {{"--report", loco_prefix, "--pdf", "a.pdf", "--pdf", "b.pdf"}, "--pdf is given twice"},
      {{"--report", loco_prefix, "--pdf", "a.pdf", "--csv"}, "--csv and --pdf are two forms of the report"},
      {{"--report", loco_prefix, "--pdf", "a.pdf", "--by-cut-off"}, "--pdf prints the table at the settings"},
      {{"--motion", loco_prefix, "--angle", "5", "--pdf", "a.pdf"}, "--pdf goes with --report"},
  };
  const auto before = folder_contents(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const ProcessResult r = report(c.args);
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Usage: linkwright --report NAME"), std::string::npos) << r.err;
  }
  EXPECT_EQ(folder_contents(dir.path()), before);
}

}  // namespace
}  // namespace flow_test
