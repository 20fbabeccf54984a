// The settings of a notching table: the range stepped from its first
// setting, the pass's own setting always among them, and the ranges that
// cannot make a table refused with a reason.
#include "analysis/notching_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis/figures_of_merit.h"
#include "analysis/notching_report.h"
#include "model/core/model_core.h"

namespace {

std::vector<double> degrees_of(const std::vector<NotchingSetting>& settings) {
  std::vector<double> d;
  for (const NotchingSetting& s : settings) d.push_back(s.angle_deg);
  return d;
}

TEST(NotchingSettings, TheRangeSteppedWithThePassInItsPlace) {
  const double pass_20 = 20 * radians_per_degree;  // as the prompt converts a typed 20
  struct Case {
    const char* what;
    NotchingRange range;
    std::optional<double> pass_rad;
    std::vector<double> expected_deg;
    int pass_index;  // -1: no pass row
  };
  const Case cases[] = {
      {"default range", {}, std::nullopt, {-25, -20, -15, -10, -5, 0, 5, 10, 15, 20, 25}, -1},
      {"the pass on a range setting takes its place",
       {},
       pass_20,
       {-25, -20, -15, -10, -5, 0, 5, 10, 15, 20, 25},
       9},
      {"the pass between two settings", {-10, 10, 10}, 7.5 * radians_per_degree, {-10, 0, 7.5, 10}, 2},
      {"the pass beyond the range", {0, 10, 5}, -12 * radians_per_degree, {-12, 0, 5, 10}, 0},
      {"a step that does not reach the end", {-5, 6, 4}, std::nullopt, {-5, -1, 3}, -1},
      {"tenths reach their end",
       {0, 1, 0.1},
       std::nullopt,
       {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1},
       -1},
      {"one setting", {12, 12, 5}, std::nullopt, {12}, -1},
      {"a refused range gives the pass alone", {10, -10, 5}, pass_20, {20}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<NotchingSetting> settings{{99, 99, true}};  // cleared first
    notching_settings(c.range, c.pass_rad, settings);
    const std::vector<double> got = degrees_of(settings);
    ASSERT_EQ(got.size(), c.expected_deg.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k], c.expected_deg[k], 1e-12) << k;
      EXPECT_EQ(settings[k].is_pass, static_cast<int>(k) == c.pass_index) << k;
      if (settings[k].is_pass) {
        EXPECT_EQ(settings[k].angle_rad, *c.pass_rad);  // the pass's radians as they are
      } else {
        EXPECT_EQ(settings[k].angle_rad, settings[k].angle_deg * radians_per_degree);
      }
    }
  }
}

// The angle typed at the prompt, as "results.txt" (and the summary) show the
// setting: the figure in "Lifting arm at %5.1f deg.".
std::string setting_in_results_file(double typed_deg) {
  const auto motion = std::make_unique<MotionTable>();
  const std::string text = results_file_text("E", radians_from_degrees(typed_deg), *motion, 0);
  const size_t from = text.find(" at ") + 4;
  std::string figure = text.substr(from, text.find(" deg.") - from);
  figure.erase(0, figure.find_first_not_of(' '));
  return figure;
}

// Typed angles that one decimal rounds one way or the other by the last bit
// of the conversion back to degrees: the pass's row names the setting as
// the results file does, in the table's text and its figure alike.
TEST(NotchingSettings, ThePassIsNamedAsTheResultsFileNamesIt) {
  for (double typed : {7.25, 12.45, -20.95, 20.15, 15.0}) {
    SCOPED_TRACE(typed);
    std::vector<NotchingSetting> settings;
    notching_settings(NotchingRange{}, radians_from_degrees(typed), settings);
    const NotchingSetting* pass = nullptr;
    for (const NotchingSetting& s : settings)
      if (s.is_pass) pass = &s;
    ASSERT_NE(pass, nullptr);
    const std::string expected = setting_in_results_file(typed);
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", pass->angle_deg);
    EXPECT_EQ(figure, expected);

    NotchingRow row;
    row.setting = *pass;
    row.lock = NotchingLock{AssemblyFault::hanger, 90};
    const std::string text = notching_text(std::vector<NotchingRow>{row}, FiguresOfMerit{});
    const size_t line = text.find('\n', text.find('\n') + 1) + 1;  // after the two heading lines
    std::string shown = text.substr(line, 8);
    shown.erase(0, shown.find_first_not_of(' '));
    EXPECT_EQ(shown, expected);
  }
}

TEST(NotchingSettings, RangesThatMakeNoTableAreRefusedWithAReason) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    NotchingRange range;
    const char* reason_part;  // nullptr: accepted
    size_t settings = 0;      // when accepted
  };
  const Case cases[] = {
      {{-25, 25, 5}, nullptr, 11},
      {{-90, 90, 0.05}, nullptr, 3601},  // the most there may be
      {{-90, 90, 0.04}, "more than 3601 settings"},
      {{10, -10, 5}, "first angle must not be above the last"},
      {{-10, 10, 0}, "step must be more than 0"},
      {{-10, 10, -5}, "step must be more than 0"},
      {{-91, 10, 5}, "within 90 degrees"},
      {{-10, 90.5, 5}, "within 90 degrees"},
      {{nan, 10, 5}, "must be numbers"},
      {{-10, 10, std::numeric_limits<double>::infinity()}, "must be numbers"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> fault = notching_range_fault(c.range);
    SCOPED_TRACE(std::to_string(c.range.from_deg) + ":" + std::to_string(c.range.to_deg) + ":" +
                 std::to_string(c.range.step_deg));
    if (c.reason_part == nullptr) {
      EXPECT_FALSE(fault) << *fault;
      std::vector<NotchingSetting> settings;
      notching_settings(c.range, std::nullopt, settings);
      EXPECT_EQ(settings.size(), c.settings);
      EXPECT_DOUBLE_EQ(settings.back().angle_deg, c.range.to_deg);
    } else {
      ASSERT_TRUE(fault);
      EXPECT_NE(fault->find(c.reason_part), std::string::npos) << *fault;
    }
  }
}

}  // namespace
