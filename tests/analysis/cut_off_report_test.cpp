// The settings by cut-off as text and CSV: each found target's line is the
// notching table's own line of that row with the target in front, whatever
// the targets not found between them, so the two tables never differ in a
// column; a target not found keeps its place and says why.
#include "analysis/cut_off_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/gear_trial.h"
#include "analysis/notching_report.h"
#include "examples/sample_engines.h"

namespace {

// The line notching_text gives a row of its own: the one before its
// figures.
std::string notching_line(const NotchingRow& row) {
  const std::string text = notching_text(std::span<const NotchingRow>(&row, 1), FiguresOfMerit{});
  const std::string table = text.substr(0, text.find("\n\n"));
  return table.substr(table.rfind('\n') + 1);
}

TEST(CutOffReport, EachRowIsTheNotchingTablesOwnLineWithItsTargetInFront) {
  auto work = std::make_unique<SweepResult>();
  GearTrial trial;
  try_gear(sample_engines::slide_valve_3half(), 0, *work, trial);
  ASSERT_TRUE(trial.ok());
  NotchingWorkspace workspace;
  CutOffSettings s;
  // Its back gear is past 15 % at mid-gear, and the range stops short of
  // full gear: targets not found at both ends of a gear's rows.
  compute_cut_off_settings(trial.input, NotchingRange{-15, 15, 5}, workspace, s);
  const FiguresOfMerit merit = cut_off_figures_of_merit(s);
  const CutOffTextLines t = cut_off_text_lines(s, merit);
  const std::vector<std::string> csv = cut_off_csv_records(s);
  ASSERT_EQ(csv.size(), 2 * cut_off_targets_pct.size());

  size_t missing = 0, k = 0;
  for (const auto& [rows, lines] : {std::pair{&s.forward, &t.forward}, std::pair{&s.back, &t.back}}) {
    ASSERT_EQ(lines->size(), rows->size());
    for (size_t i = 0; i < rows->size(); ++i, ++k) {
      const CutOffRow& r = (*rows)[i];
      char target[16];
      std::snprintf(target, sizeof target, "%6.0f %%", r.target_pct);
      SCOPED_TRACE(target);
      const std::string& line = (*lines)[i];
      EXPECT_TRUE(line.starts_with(target)) << line;
      if (r.found()) {
        EXPECT_EQ(line, target + notching_line(*r.row));
        // The CSV: target, gear, found, no reason, the mean, then the
        // notching table's own record of the row.
        const std::string table = notching_csv(std::span<const NotchingRow>(&*r.row, 1));
        const size_t first_end = table.find("\r\n") + 2;
        const std::string record = table.substr(first_end, table.size() - first_end - 2);
        char front[96];
        std::snprintf(front, sizeof front, "%.9g,%s,yes,,%.9g,", r.target_pct, r.direction > 0 ? "forward" : "back",
                      *mean_cut_off(*r.row));
        EXPECT_EQ(csv[k], front + record);
      } else {
        ++missing;
        EXPECT_EQ(line, std::string(target) + "       -   " + r.why);
        EXPECT_NE(csv[k].find(",no,"), std::string::npos) << csv[k];
      }
    }
  }
  EXPECT_GE(missing, 5u);  // 70 and 75 % both ways, 15 % in back gear
  const std::string whole = notching_text(found_rows(s), merit);
  EXPECT_EQ(t.figures, whole.substr(whole.find("\n\n") + 2));
}

}  // namespace
