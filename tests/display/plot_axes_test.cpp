// The plots' round ticks: they hold the figures, step by 1, 2 or 5 times a
// power of ten, take no more steps than allowed and no coarser a step than
// needed, and read apart with their decimals.
#include "display/plot_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace {

bool is_round_step(double step) {
  const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  const double m = step / power;
  return std::fabs(m - 1) < 1e-9 || std::fabs(m - 2) < 1e-9 || std::fabs(m - 5) < 1e-9;
}

// The round step just below step (5 -> 2 -> 1 -> 0.5 ...).
double finer_step(double step) {
  const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  const double m = std::round(step / power);
  return m == 1 ? power / 2 : (m == 2 ? power : 2 * power);
}

TEST(PlotAxes, RoundTicksHoldTheFiguresWithTheFinestStepThatFits) {
  struct Case {
    double lo, hi;
    int max_intervals;
  };
  const Case cases[] = {
      {-0.026, 0.0832, 5},  // a lead plot's figures
      {0, 100, 5},          // cut-off in % of stroke
      {-25, 25, 6},         // the default settings
      {-90, 90, 6},
      {0.07, 0.31, 5},      // a port opening in inches
      {12.5, 58.2, 5},      // one in millimetres
      {-3.4e-5, 2.1e-5, 4},
      {1, 1.0004, 3},
      {-1200, -3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " to " << c.hi << ", " << c.max_intervals);
    const Ticks t = round_ticks(c.lo, c.hi, c.max_intervals);
    EXPECT_TRUE(is_round_step(t.step)) << t.step;
    EXPECT_LE(t.first, c.lo + t.step * 1e-9);
    EXPECT_GE(t.last(), c.hi - t.step * 1e-9);
    EXPECT_LE(t.count - 1, c.max_intervals);
    EXPECT_GE(t.count, 2);
    EXPECT_NEAR(t.first / t.step, std::round(t.first / t.step), 1e-6);  // on the step's grid
    // A finer round step would need more intervals than allowed.
    const double finer = finer_step(t.step);
    const double n = std::ceil(c.hi / finer - 1e-9) - std::floor(c.lo / finer + 1e-9);
    EXPECT_GT(n, c.max_intervals);
    // Every label reads apart from its neighbour, and none reads -0.
    std::set<std::string> labels;
    for (int k = 0; k < t.count; ++k) {
      const std::string label = tick_label(t, k);
      EXPECT_NE(label.rfind("-0", 0) == 0 && std::stod(label) == 0, true) << label;
      labels.insert(label);
    }
    EXPECT_EQ(labels.size(), static_cast<size_t>(t.count));
  }
}

TEST(PlotAxes, TicksWithinASpanStayInsideItOnTheRoundGrid) {
  struct Case {
    double lo, hi;
    int max_intervals;
    double step;  // the round step expected
    int count;
  };
  const Case cases[] = {
      {-1.5, 1.5, 8, 0.5, 7},       // a stroke whose ends are ticks
      {-1.0625, 1.0625, 8, 0.5, 5}, // and one whose ends are not
      {-330, 330, 8, 100, 7},
      {-0.3, 0.7, 4, 0.5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " to " << c.hi);
    const Ticks t = round_ticks_within(c.lo, c.hi, c.max_intervals);
    EXPECT_DOUBLE_EQ(t.step, c.step);
    EXPECT_EQ(t.count, c.count);
    EXPECT_GE(t.first, c.lo - t.step * 1e-9);
    EXPECT_LE(t.last(), c.hi + t.step * 1e-9);
    EXPECT_LT(t.first - t.step, c.lo) << "a tick left out inside the span";
    EXPECT_GT(t.last() + t.step, c.hi) << "a tick left out inside the span";
    EXPECT_NEAR(t.first / t.step, std::round(t.first / t.step), 1e-6);
  }
  // No span: the round ticks about it.
  const Ticks flat = round_ticks_within(2, 2, 8);
  EXPECT_LE(flat.first, 2);
  EXPECT_GE(flat.last(), 2);
}

// A plot area with a span of its own puts the span's ends at its edges,
// whatever its ticks.
TEST(PlotAxes, AnAreasOwnSpanPutsItsEndsAtTheEdges) {
  PlotArea a;
  a.x = round_ticks_within(-1.0625, 1.0625, 8);
  a.x_span = PlotArea::Span{-1.0625, 1.0625};
  EXPECT_DOUBLE_EQ(a.u(-1.0625), a.u0);
  EXPECT_DOUBLE_EQ(a.u(1.0625), a.u1);
  EXPECT_NEAR(a.u(0), (a.u0 + a.u1) / 2, 1e-12);
  EXPECT_DOUBLE_EQ(a.u(5), a.u1);  // held to the area
}

TEST(PlotAxes, AFlatOrMissingFigureStillGivesAScale) {
  const Ticks flat = round_ticks(0.047, 0.047, 4);
  EXPECT_LE(flat.first, 0.047);
  EXPECT_GE(flat.last(), 0.047);
  EXPECT_GT(flat.last(), flat.first);
  const Ticks zero = round_ticks(0, 0, 4);
  EXPECT_GT(zero.last(), zero.first);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Ticks& t : {round_ticks(nan, 1, 4), round_ticks(0, std::numeric_limits<double>::infinity(), 4)}) {
    EXPECT_EQ(t.first, 0);
    EXPECT_EQ(t.last(), 1);
  }
  // The area holds a figure beyond its ticks to its edge.
  PlotArea a;
  a.x = round_ticks(0, 10, 5);
  a.y = round_ticks(0, 10, 5);
  EXPECT_EQ(a.u(-5), a.u0);
  EXPECT_EQ(a.u(50), a.u1);
  EXPECT_EQ(a.v(nan), a.v0);
}

}  // namespace
