// The assemble-range hint against a scan of our own: for a sample gear
// with one dimension moved until it no longer assembles, every value the
// hint gives assembles as a new pass would set the gear up (its trial and
// table), the grid values beyond its edges do not, no value nearer the
// present one assembles, and a span with none says so.
#include "analysis/assemble_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/gear_trial.h"
#include "analysis/notching_table.h"
#include "examples/sample_engines.h"

namespace {

std::vector<NotchingSetting> default_settings() {
  std::vector<NotchingSetting> settings;
  notching_settings(NotchingRange{}, std::nullopt, settings);
  return settings;
}

// Our own judge: the gear set up as a new pass sets it up (mid-gear, the
// reference at mid-gear's equal-lead setting) and every row of its table
// assembled.
bool pass_assembles(GearModel gear, int dimension, double value) {
  set_dimension(gear, dimension, value);
  auto work = std::make_unique<SweepResult>();
  GearTrial trial;
  try_gear(gear, 0, *work, trial);
  if (!trial.ok()) return false;
  NotchingWorkspace workspace(1);
  std::vector<NotchingRow> rows;
  const std::vector<NotchingSetting> settings = default_settings();
  compute_trial_table(trial, settings, workspace, rows);
  for (const NotchingRow& r : rows)
    if (!r.assembled()) return false;
  return true;
}

std::string three(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

GearModel with(int dimension, double value) {
  GearModel g = sample_engines::five_inch_gauge();
  set_dimension(g, dimension, value);
  return g;
}

constexpr int hanger = 9;
constexpr int lifting_arm = 8;
constexpr int lifting_pin_radial = 12;

TEST(AssembleRange, TheRangeGivenIsTheRangeAScanOfOurOwnFinds) {
  struct Case {
    const char* what;
    int dimension;
    double value;  // the gear does not assemble with it
    std::optional<AssembleSpan> span;
  };
  const Case cases[] = {
      {"a hanger far too long, both edges in the span", hanger, 9.0, AssembleSpan{1, 10}},
      {"a hanger too short, the default span", hanger, 2.0, std::nullopt},
      {"a lifting arm too long", lifting_arm, 8.0, std::nullopt},
      {"the lifting pin too far out", lifting_pin_radial, 3.0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GearModel gear = with(c.dimension, c.value);
    ASSERT_FALSE(pass_assembles(gear, c.dimension, c.value));
    const AssembleRange r = assemble_range({gear, c.dimension, default_settings(), c.span});
    ASSERT_EQ(r.outcome, AssembleRangeOutcome::found) << r.sentence;
    EXPECT_FALSE(r.holds_present);
    EXPECT_LT(r.low, r.high);

    // The edges assemble and, inside the span, the grid value beyond each
    // does not.
    EXPECT_TRUE(pass_assembles(gear, c.dimension, r.low));
    EXPECT_TRUE(pass_assembles(gear, c.dimension, r.high));
    if (!r.low_is_span_end) {
      EXPECT_FALSE(pass_assembles(gear, c.dimension, r.low - assemble_grid_step));
    }
    if (!r.high_is_span_end) {
      EXPECT_FALSE(pass_assembles(gear, c.dimension, r.high + assemble_grid_step));
    }
    EXPECT_EQ(r.low_is_span_end, r.low == r.span.low);
    EXPECT_EQ(r.high_is_span_end, r.high == r.span.high);

    // Our scan: everything between the edges assembles, nothing nearer the
    // present value does.
    const double gap = c.value < r.low ? r.low - c.value : c.value - r.high;
    int inside = 0;
    for (double v = r.span.low; v <= r.span.high; v += 0.02) {
      const bool ok = pass_assembles(gear, c.dimension, v);
      if (v >= r.low && v <= r.high) {
        EXPECT_TRUE(ok) << v;
        ++inside;
      }
      if (std::fabs(v - c.value) < gap) {
        EXPECT_FALSE(ok) << v;
      }
    }
    EXPECT_GT(inside, 10);

    const std::string name = dimension_in_sentence(c.dimension);
    if (!r.low_is_span_end && !r.high_is_span_end)
      EXPECT_EQ(r.sentence, name + " must lie between " + three(r.low) + " and " + three(r.high));
    else if (r.low_is_span_end)
      EXPECT_TRUE(r.sentence.starts_with(name + " must be at most " + three(r.high))) << r.sentence;
    else
      EXPECT_TRUE(r.sentence.starts_with(name + " must be at least " + three(r.low))) << r.sentence;
  }
  EXPECT_EQ(dimension_in_sentence(hanger), "the hanger");
}

TEST(AssembleRange, NoneInTheSpanSaysSo) {
  const GearModel gear = with(hanger, 20.0);
  const AssembleRange r = assemble_range({gear, hanger, default_settings(), std::nullopt});
  ASSERT_EQ(r.outcome, AssembleRangeOutcome::none_in_span) << r.sentence;
  EXPECT_EQ(r.sentence, "no value of the hanger from " + three(r.span.low) + " to " + three(r.span.high) +
                            " lets the gear assemble at every setting");
  EXPECT_LE(r.span.low, 20.0 - 3.25 + assemble_grid_step);  // half the eccentric rod either way
  EXPECT_GE(r.span.high, 20.0 + 3.25 - assemble_grid_step);
  for (double v = r.span.low; v <= r.span.high; v += 0.05) EXPECT_FALSE(pass_assembles(gear, hanger, v)) << v;

  // A dimension of whole values names those that assemble: here none, the
  // rocker having no part in how the hanger meets the arm.
  const AssembleRange rocker = assemble_range({gear, 17, default_settings(), std::nullopt});
  EXPECT_EQ(rocker.outcome, AssembleRangeOutcome::whole_values);
  EXPECT_TRUE(rocker.whole_values.empty());
  EXPECT_EQ(rocker.sentence, "no value of the rocker lets the gear assemble at every setting");
}

}  // namespace
