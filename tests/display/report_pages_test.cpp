// The printed report's pages: every text inside the panel it is drawn in
// on every page; a table too long for its page goes on over as many pages
// as it needs, every row on exactly one of them, in order; a gear that
// locks at the range's ends says so in its pictures and rows, and the
// report is still whole. (tests/flow/report_pdf_test.cpp holds the pages
// of the PDF against their reference renders.)
#include "display/report_pages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/gear_comparison.h"
#include "display_fixture.h"
#include "examples/sample_engines.h"
#include "screens_fixture.h"

namespace {

using namespace display_test;

// The report of a gear as --report evaluates it, with equal leads at 15.
void make_document(ReportDocument& doc, const GearModel& gear, const NotchingRange& range) {
  NotchingWorkspace workspace(2);
  ComparedGear evaluated;
  evaluate_compared_gear(gear, 15, range, ComparisonBasis::setting, workspace, evaluated);
  ASSERT_TRUE(evaluated.trial.ok());
  doc.engine_name = longest_name();
  doc.source = "lkw_data.dat";
  doc.date = "2024-05-01";
  doc.version = "Version C-3";
  doc.gear = gear;
  doc.equal_lead_deg = 15;
  doc.range = range;
  make_report_document(doc, evaluated.trial, evaluated.rows, evaluated.merit);
}

std::vector<ScreenPanel> screen_panels(const std::vector<ReportPagePanel>& panels) {
  std::vector<ScreenPanel> out;
  for (const ReportPagePanel& p : panels) out.push_back(screen_panel(p.name, p.panel));
  return out;
}

class ReportPages : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    open_sized_screen(report_page_width, report_page_height, "");
  }
};

TEST_F(ReportPages, EveryTextStaysInItsPanelOnEveryPage) {
  GearModel short_hanger = sample_engines::five_inch_gauge();
  short_hanger.hanger_length = 1.0;
  short_hanger.weighshaft_dx = 8.0;
  struct Case {
    const char* what;
    GearModel gear;
  };
  for (const Case& c : {Case{"full size, in millimetres", sample_engines::express_18x26()},
                        Case{"slide valves through a rocker", sample_engines::slide_valve_3half()},
                        Case{"locking at the last settings", short_hanger}}) {
    SCOPED_TRACE(c.what);
    ReportDocument doc;
    make_document(doc, c.gear, NotchingRange{});
    const int pages = report_page_count(doc);
    EXPECT_EQ(pages, 5);
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      record_text_ink(true);
      const std::vector<ReportPagePanel> panels = draw_report_page(doc, page);
      ASSERT_FALSE(panels.empty());
      EXPECT_TRUE(texts_stay_in_their_panels(screen_panels(panels)));
      // No text is cut at the length panel text holds.
      for (const TextInk& t : recorded_text_ink()) EXPECT_LT(t.text.size(), 139u) << t.text;
    }
    record_text_ink(false);
  }
}

TEST_F(ReportPages, ALongTableGoesOnOverPagesEveryRowOnExactlyOne) {
  ReportDocument doc;
  make_document(doc, sample_engines::five_inch_gauge(), {-30, 30, 0.5});  // 121 settings
  const int pages = report_page_count(doc);
  ASSERT_GT(pages, 6);
  std::vector<int> shown;  // the rows shown, page by page
  for (int page = 3; page <= pages - 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    record_text_ink(true);
    draw_report_page(doc, page);
    const NotchingScreen& t = *doc.table;
    const int last = std::min(static_cast<int>(t.rows.size()), t.scroll.first_row + t.scroll.visible_rows);
    for (int k = t.scroll.first_row; k < last; ++k) shown.push_back(k);
    // Each row's setting is written on its page.
    for (int k = t.scroll.first_row; k < last; ++k) {
      char setting[32];
      std::snprintf(setting, sizeof setting, "%.1f", t.rows[static_cast<size_t>(k)].setting.angle_deg);
      EXPECT_TRUE(std::any_of(recorded_text_ink().begin(), recorded_text_ink().end(),
                              [&](const TextInk& i) { return i.text == setting; }))
          << setting;
    }
  }
  record_text_ink(false);
  std::vector<int> every(121);
  for (int k = 0; k < 121; ++k) every[static_cast<size_t>(k)] = k;
  EXPECT_EQ(shown, every);
}

TEST_F(ReportPages, AGearThatLocksAtTheRangesEndsSaysSoInItsPictures) {
  // Locks partway round at 20 and 25 degrees below mid-gear, and at crank 0
  // from 20 degrees above it.
  GearModel g = sample_engines::five_inch_gauge();
  g.hanger_length = 1.0;
  g.weighshaft_dx = 8.0;
  ReportDocument doc;
  make_document(doc, g, NotchingRange{});
  EXPECT_TRUE(doc.pictures[0].pose);   // mid-gear
  EXPECT_TRUE(doc.pictures[1].pose);   // 25 degrees below: crank 0 is reached
  EXPECT_FALSE(doc.pictures[2].pose);  // 25 degrees above, the range's first
  record_text_ink(true);
  draw_report_page(doc, 2);
  int said = 0;
  for (const TextInk& t : recorded_text_ink()) said += t.text == "The gear cannot be brought to this setting: it locks";
  EXPECT_EQ(said, 1);
  record_text_ink(true);
  draw_report_page(doc, 3);
  int locked_rows = 0;
  for (const TextInk& t : recorded_text_ink()) locked_rows += t.text.starts_with("cannot be assembled: it locks");
  EXPECT_EQ(locked_rows, 4);
  record_text_ink(false);
}

}  // namespace
