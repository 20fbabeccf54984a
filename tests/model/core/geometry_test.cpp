// The plane-geometry primitives: which of the two points each side gives,
// the exact vertical and parallel tests, and outputs left alone when there
// is no point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/core/angles.h"
#include "model/core/geometry.h"
#include "model/model_fixture.h"

namespace {

// Runs the circle and line intersection routines through tables of hand-worked cases, and
// error_function against std::erf. A table row holds the arguments, the expected return value and
// the expected point. The test body loads both outputs with this marker, makes the call, and then
// either compares the point or demands that the marker is still there. In rows that expect no
// point the trailing zeros are therefore placeholders that are not compared. Two further circle
// tests leave the table: one compares against a second construction, the other checks distances to
// the centres.
constexpr double untouched = -777.25;  // what the outputs hold before a call

struct CircleCircleCase {
  const char* what;
  double x1, y1, r1, x2, y2, r2;
  int16_t side;
  int16_t found;
  double x, y;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct; without it a failure would print the row as raw bytes.
void PrintTo(const CircleCircleCase& c, std::ostream* os) { *os << c.what; }

class CircleCircle : public testing::TestWithParam<CircleCircleCase> {};

TEST_P(CircleCircle, GivesThePointOnTheChosenSide) {
  const CircleCircleCase& c = GetParam();
  double x = untouched;
  double y = untouched;
  EXPECT_EQ(circle_circle(c.x1, c.y1, c.r1, c.x2, c.y2, c.r2, c.side, x, y), c.found);
  if (c.found) {
    // The tolerance is relative for large coordinates but never falls below 1e-14, so an expected
    // 0 still leaves room for rounding. An expected 4 allows 5e-14.
    EXPECT_NEAR(x, c.x, 1e-14 * (1 + std::fabs(c.x)));
    EXPECT_NEAR(y, c.y, 1e-14 * (1 + std::fabs(c.y)));
  } else {
    EXPECT_EQ(x, untouched);
    EXPECT_EQ(y, untouched);
  }
}

// Radii 5 and 5 with centres 8 apart put the chord 4 along the line of centres and its ends
// sqrt(25 - 16) = 3 to either side, hence (4, 3) and (4, -3). Side 0 is the left hand when looking
// from the first centre to the second, so it turns with that direction: with the second centre
// straight above it is (-3, 4). Circles that only touch, such as radii 3 and 5 at spacing 8, count
// as having no point.
INSTANTIATE_TEST_SUITE_P(
    Cases, CircleCircle,
    testing::Values(
        CircleCircleCase{"second centre to the right, side 0 left of it", 0, 0, 5, 8, 0, 5, 0, 1, 4, 3},
        CircleCircleCase{"second centre to the right, side 1", 0, 0, 5, 8, 0, 5, 1, 1, 4, -3},
        CircleCircleCase{"any non-zero side is side 1", 0, 0, 5, 8, 0, 5, -7, 1, 4, -3},
        CircleCircleCase{"second centre straight above, side 0", 0, 0, 5, 0, 8, 5, 0, 1, -3, 4},
        CircleCircleCase{"second centre straight above, side 1", 0, 0, 5, 0, 8, 5, 1, 1, 3, 4},
        CircleCircleCase{"second centre straight below, side 0", 0, 0, 5, 0, -8, 5, 0, 1, 3, -4},
        CircleCircleCase{"second centre to the left, side 0", 0, 0, 5, -8, 0, 5, 0, 1, -4, -3},
        CircleCircleCase{"second centre to the left, side 1", 0, 0, 5, -8, 0, 5, 1, 1, -4, 3},
        // Centres on a slant, away from the origin, unequal radii: the
        // 3-4-5 triangle turned so that the line of centres runs up-left.
        CircleCircleCase{"slanting line of centres, side 0", 10, 20, 3, 10 - 3, 20 + 4, 4, 0, 1,
                         10 - 3, 20},
        CircleCircleCase{"slanting line of centres, side 1", 10, 20, 3, 10 - 3, 20 + 4, 4, 1, 1,
                         10 + 3 * 0.28, 20 + 3 * 0.96},
        CircleCircleCase{"equal centres", 1, 2, 5, 1, 2, 5, 0, 0, 0, 0},
        CircleCircleCase{"equal centres, different radii", 1, 2, 5, 1, 2, 3, 1, 0, 0, 0},
        CircleCircleCase{"apart", 0, 0, 2, 8, 0, 5, 0, 0, 0, 0},
        CircleCircleCase{"touching from outside", 0, 0, 3, 8, 0, 5, 0, 0, 0, 0},
        CircleCircleCase{"touching from inside", 0, 0, 10, 5, 0, 5, 0, 0, 0, 0},
        CircleCircleCase{"one inside the other", 0, 0, 10, 2, 0, 5, 0, 0, 0, 0},
        CircleCircleCase{"a radius of zero", 0, 0, 0, 5, 0, 5, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<CircleCircleCase>& param_info) {
      // GoogleTest needs distinct names within a suite, so no two rows may share a description.
      return model_test::case_name(param_info.param.what);
    });

// The point is built from the unit vector of the line of centres; it must
// be the point the angle construction gives (the direction of the second
// centre from atan, plus or minus the angle at the first centre from acos)
// in every quadrant, on both sides, for circles that nearly touch too.
TEST(CircleCircle, AgreesWithTheAngleConstruction) {
  auto by_angles = [&](double x1, double y1, double r1, double x2, double y2, double r2,
                       int side, double& x, double& y) {
    const double d = std::hypot(x2 - x1, y2 - y1);
    // Cosine rule for the angle at the first centre, between the line of centres and the radius to
    // the crossing. It needs r1 and d to be non-zero.
    const double beta = std::acos((r1 * r1 + d * d - r2 * r2) / (2 * r1 * d));
    // Equal x would divide by zero in the slope, so the direction is then a quarter turn with the
    // sign of y2 - y1.
    double gamma = x1 == x2 ? (y2 - y1) * (pi / 2) / std::fabs(y2 - y1)
                            : std::atan((y2 - y1) / (x2 - x1));
    // atan covers only the right half plane, so a second centre to the left needs half a turn
    // more: an offset of (-1, 1) gives -45 degrees, corrected to 135.
    const double psi = x2 >= x1 ? gamma : gamma + pi;
    const double angle = side == 0 ? psi + beta : psi - beta;
    x = x1 + r1 * std::cos(angle);
    y = y1 + r1 * std::sin(angle);
  };
  int compared = 0;
  for (int k = 0; k < 24; ++k) {
    // Steps of 15 degrees, shifted by 0.1 radian so that none falls on an axis; the table above
    // has the axis directions.
    const double dir = k * pi / 12 + 0.1;  // a direction in every quadrant
    // With both radii 4 the circles touch at spacing 8, so these run from nearly concentric to
    // nearly touching.
    for (double d : {0.5, 3.0, 7.99}) {
      for (int side : {0, 1}) {
        const double x1 = 1.5, y1 = -2.0, r1 = 4.0, r2 = 4.0;
        const double x2 = x1 + d * std::cos(dir), y2 = y1 + d * std::sin(dir);
        double x = 0, y = 0, rx = 0, ry = 0;
        ASSERT_EQ(circle_circle(x1, y1, r1, x2, y2, r2, static_cast<int16_t>(side), x, y), 1);
        by_angles(x1, y1, r1, x2, y2, r2, side, rx, ry);
        EXPECT_NEAR(x, rx, 1e-12) << "direction " << dir << " spacing " << d << " side " << side;
        EXPECT_NEAR(y, ry, 1e-12) << "direction " << dir << " spacing " << d << " side " << side;
        ++compared;
      }
    }
  }
  // Guards against the loops being cut short, which would otherwise pass unnoticed.
  EXPECT_EQ(compared, 24 * 3 * 2);
}

// Circles that all but touch: the point stays on both circles and finite.
TEST(CircleCircle, NearlyTouchingCirclesGiveAFinitePointOnBoth) {
  double x = 0, y = 0;
  // The half chord is here about 4 * sqrt(2e-15), or 1.8e-7, from a difference of nearly equal
  // squares. Rounding could push such a difference below zero, and its square root would then be
  // NaN.
  const double d = 8 * (1 - 1e-15);
  ASSERT_EQ(circle_circle(0, 0, 4, d, 0, 4, 0, x, y), 1);
  EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
  // Distances to the two centres are checked instead of coordinates, because rounding dominates
  // the tiny half chord.
  EXPECT_NEAR(std::hypot(x, y), 4, 1e-12);
  EXPECT_NEAR(std::hypot(x - d, y), 4, 1e-12);
}

struct LineCircleCase {
  const char* what;
  double x1, y1, x2, y2, xc, yc, r;
  int16_t side;
  int16_t found;
  double x, y;
};

void PrintTo(const LineCircleCase& c, std::ostream* os) { *os << c.what; }

class LineCircle : public testing::TestWithParam<LineCircleCase> {};

TEST_P(LineCircle, GivesThePointOnTheChosenSide) {
  const LineCircleCase& c = GetParam();
  double x = untouched;
  double y = untouched;
  EXPECT_EQ(line_circle(c.x1, c.y1, c.x2, c.y2, c.xc, c.yc, c.r, c.side, x, y), c.found);
  if (c.found) {
    EXPECT_NEAR(x, c.x, 1e-14 * (1 + std::fabs(c.x)));
    EXPECT_NEAR(y, c.y, 1e-14 * (1 + std::fabs(c.y)));
  } else {
    EXPECT_EQ(x, untouched);
    EXPECT_EQ(y, untouched);
  }
}

// The line y = 0 passes 4 below the centre (3, 4), so radius 5 gives a half chord of 3 and the
// points x = 0 and x = 6. Side 0 stays at 6 when the two line points are swapped: the choice goes
// by x, not by the direction of the line. On a vertical line x cannot decide, so y does. Touching
// differs too: the horizontal line that touches gives no point, the vertical one gives its
// touching point.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineCircle,
    testing::Values(
        LineCircleCase{"line of stroke, side 0 the larger x", 0, 0, 10, 0, 3, 4, 5, 0, 1, 6, 0},
        LineCircleCase{"line of stroke, side 1 the smaller x", 0, 0, 10, 0, 3, 4, 5, 1, 1, 0, 0},
        LineCircleCase{"points given right to left", 10, 0, 0, 0, 3, 4, 5, 0, 1, 6, 0},
        LineCircleCase{"sloping line through the centre", 0, 0, 1, 1, 0, 0, std::sqrt(2.0), 0,
                       1, 1, 1},
        LineCircleCase{"sloping line through the centre, side 1", 0, 0, 1, 1, 0, 0,
                       std::sqrt(2.0), 1, 1, -1, -1},
        LineCircleCase{"touching a horizontal line counts as missing", 0, 0, 10, 0, 3, 5, 5, 0,
                       0, 0, 0},
        LineCircleCase{"missing", 0, 0, 10, 0, 3, 6, 5, 0, 0, 0, 0},
        LineCircleCase{"vertical line, side 0 the upper point", 3, 0, 3, 1, 0, 0, 5, 0, 1, 3, 4},
        LineCircleCase{"vertical line, side 1 the lower point", 3, 0, 3, 1, 0, 0, 5, 1, 1, 3, -4},
        LineCircleCase{"vertical touching line gives the touching point", 5, 0, 5, 1, 0, 0, 5, 0,
                       1, 5, 0},
        LineCircleCase{"vertical line beyond the circle", 6, 0, 6, 1, 0, 0, 5, 0, 0, 0, 0},
        LineCircleCase{"vertical line before the circle", -6, 0, -6, 1, 0, 0, 5, 1, 0, 0, 0}),
    [](const testing::TestParamInfo<LineCircleCase>& param_info) {
      return model_test::case_name(param_info.param.what);
    });

struct LineLineCase {
  const char* what;
  double x1, y1, x2, y2, x3, y3, x4, y4;
  int16_t found;
  double x, y;
};

void PrintTo(const LineLineCase& c, std::ostream* os) { *os << c.what; }

class LineLine : public testing::TestWithParam<LineLineCase> {};

TEST_P(LineLine, GivesTheCrossing) {
  const LineLineCase& c = GetParam();
  double x = untouched;
  double y = untouched;
  EXPECT_EQ(line_line(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, x, y), c.found);
  if (c.found) {
    EXPECT_NEAR(x, c.x, 1e-14 * (1 + std::fabs(c.x)));
    EXPECT_NEAR(y, c.y, 1e-14 * (1 + std::fabs(c.y)));
  } else {
    EXPECT_EQ(x, untouched);
    EXPECT_EQ(y, untouched);
  }
}

// The line through (0, 1) and (4, 3) has slope 1/2 and meets x = 2 at y = 2; it is given once as
// line B and once as line A, so either argument pair can be the vertical one. Coincident lines
// share every point, yet count as having no crossing, just like distinct parallels.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineLine,
    testing::Values(LineLineCase{"two sloping lines", 0, 0, 1, 1, 0, 2, 2, 0, 1, 1, 1},
                    LineLineCase{"line A vertical", 2, 0, 2, 5, 0, 1, 4, 3, 1, 2, 2},
                    LineLineCase{"line B vertical", 0, 1, 4, 3, 2, 0, 2, 5, 1, 2, 2},
                    LineLineCase{"distinct parallel lines", 0, 0, 1, 1, 0, 1, 1, 2, 0, 0, 0},
                    LineLineCase{"the same line twice", 0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 0},
                    LineLineCase{"both vertical and distinct", 1, 0, 1, 1, 2, 0, 2, 1, 0, 0, 0},
                    LineLineCase{"both vertical and the same", 1, 0, 1, 1, 1, 2, 1, 3, 0, 0, 0}),
    [](const testing::TestParamInfo<LineLineCase>& param_info) {
      return model_test::case_name(param_info.param.what);
    });

TEST(ErrorFunction, FollowsTheSeriesInsideItsRangeAndItsLimitsOutside) {
  // The series stops at a relative term of 1e-6, so it is good to about
  // that much of the value.
  for (double x : {0.01, 0.5, 1.0, 2.0, 3.5}) {
    // The tolerance scales with the value, so small arguments are held just as tightly: at 0.01 it
    // is only about 2.3e-8.
    EXPECT_NEAR(error_function(x), std::erf(x), 2e-6 * std::erf(x)) << "x = " << x;
  }
  EXPECT_EQ(error_function(0.0), 0.0);
  // The true value at 4 is about 1.5e-8 short of 1, so exact equality shows that the limit is
  // returned here, not a sum of the series.
  EXPECT_EQ(error_function(4.0), 1.0);
  EXPECT_EQ(error_function(100.0), 1.0);
  EXPECT_EQ(error_function(-0.5), 1.0);  // as the routine has it below 0
}

}  // namespace
