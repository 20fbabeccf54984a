// The root finders: their roots, how many evaluations they make and in what
// order, and how they give up (the message on stderr, one key, status 1).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/root_finders.h"
#include "platform/console.h"
#include "support/test_support.h"
#include "model_fixture.h"

namespace {

// A RootFunction has no context, so the calls are recorded here.
std::vector<double> calls;
std::vector<char> kinds;  // 'f' for the function, 'd' for its derivative

double square_minus_two(double x) {
  calls.push_back(x);
  kinds.push_back('f');
  return x * x - 2;
}
double twice(double x) {
  calls.push_back(x);
  kinds.push_back('d');
  return 2 * x;
}
double minus_one(double x) {
  calls.push_back(x);
  kinds.push_back('f');
  return x - 1;
}
double square_plus_one(double x) {
  calls.push_back(x);
  return x * x + 1;
}
double level(double x) {
  calls.push_back(x);
  return 1;
}
double flat(double) { return 0; }

class RootFinders : public testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    kinds.clear();
  }
};

TEST_F(RootFinders, SecantFindsRootTwoInSixPassesAndEndsAtTheRoot) {
  const double root = secant(square_minus_two, 1, 2, 1e-9, 50);
  EXPECT_NEAR(root, std::sqrt(2.0), 1e-15);
  ASSERT_EQ(calls.size(), 2u + 6u);  // the two start values, then one per pass
  EXPECT_EQ(calls[0], 1.0);          // f(x1) first, then f(x2)
  EXPECT_EQ(calls[1], 2.0);
  EXPECT_EQ(calls.back(), root);  // the last evaluation is at the value returned
}

TEST_F(RootFinders, SecantStopsWhenTheFunctionIsExactlyZero) {
  // The first step (1) is not below the tolerance, but f is 0 there.
  EXPECT_EQ(secant(minus_one, 0, 3, 1e-6, 50), 1.0);
  EXPECT_EQ(calls, (std::vector<double>{0, 3, 1}));
}

TEST_F(RootFinders, SecantStartsFromTheStartValueWithTheSmallerResidual) {
  // |f(3)| = 2 is smaller than |f(-4)| = 5, so 3 is the latest estimate:
  // the first step goes from 3 toward -4 by 2 * 7 / 7.
  secant(minus_one, -4, 3, 1e-6, 50);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[2], 1.0);

  // A tie keeps the second start value as the latest estimate. On x^2 - 2
  // from 0 and 2 (|f| = 2 at both) the first chord gives 1 either way; the
  // second runs from 1 back to 2 and gives 4/3 (back to 0 it would give 2).
  calls.clear();
  secant(square_minus_two, 0, 2, 1e-9, 50);
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[2], 1.0);
  EXPECT_DOUBLE_EQ(calls[3], 4.0 / 3);
}

TEST_F(RootFinders, BisectNarrowsTheBracketInItsOrderOfEvaluations) {
  // [0, 3] -> [0, 1.5] -> [3/4, 3/2] -> [3/4, 9/8], whose mid-point is
  // returned; each pass evaluates the mid-point, then the left end again.
  EXPECT_EQ(bisect(minus_one, 0, 3, 0.5, 50), 15.0 / 16);
  EXPECT_EQ(calls, (std::vector<double>{0, 3, 1.5, 0, 0.75, 0, 1.125, 0.75}));
}

TEST_F(RootFinders, NewrapFindsRootTwoEvaluatingTheFunctionBeforeItsDerivative) {
  EXPECT_NEAR(newrap(square_minus_two, twice, 1, 1e-12, 50), std::sqrt(2.0), 1e-15);
  ASSERT_GE(kinds.size(), 2u);
  for (size_t k = 0; k < kinds.size(); ++k) {
    EXPECT_EQ(kinds[k], k % 2 == 0 ? 'f' : 'd') << "evaluation " << k;
    if (k % 2 == 1) {
      EXPECT_EQ(calls[k], calls[k - 1]);  // both at the same x
    }
  }
}

struct FailureCase {
  const char* what;
  double (*run)();
  const char* message;
  size_t evaluations;  // how many calls were made before it gave up
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class RootFinderFailure : public testing::TestWithParam<FailureCase> {
 protected:
  void SetUp() override {
    calls.clear();
    kinds.clear();
  }
};

TEST_P(RootFinderFailure, WritesItsMessageOnStderrWaitsForOneKeyAndEndsWithStatusOne) {
  const FailureCase& c = GetParam();
  HeadlessBackend& keys = test_support::start_headless("ab");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int status = test_support::run_to_end([&] { c.run(); });
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, c.message);
  EXPECT_EQ(out, "");
  EXPECT_EQ(console_transcript(), c.message);
  EXPECT_EQ(keys.keys_left(), 1u);  // exactly one key was read
  EXPECT_EQ(calls.size(), c.evaluations);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RootFinderFailure,
    testing::Values(
        // One pass only: the step from 1 to 4/3 is not below the tolerance.
        FailureCase{"secant with no pass to spare",
                    [] { return secant(square_minus_two, 1, 2, 1e-9, 0); },
                    "maximum number of iterations exceeded in secant()\nPress any key\n\n", 3},
        FailureCase{"secant on a function without a root",
                    [] { return secant(square_plus_one, 1, 2, 1e-12, 20); },
                    "maximum number of iterations exceeded in secant()\nPress any key\n\n", 23},
        // A level chord gives no step: it gives up at once rather than
        // dividing by zero.
        FailureCase{"secant on a level function", [] { return secant(level, 0, 1, 1e-6, 50); },
                    "maximum number of iterations exceeded in secant()\nPress any key\n\n", 2},
        FailureCase{"bisect with f(a) = 0", [] { return bisect(minus_one, 1, 3, 1e-6, 50); },
                    "Root must be bracketed Press any key\n\n", 2},
        FailureCase{"bisect without a change of sign",
                    [] { return bisect(minus_one, 2, 3, 1e-6, 50); },
                    "Root must be bracketed Press any key\n\n", 2},
        // Three passes of two evaluations narrow [0, 3] only to 3/8.
        FailureCase{"bisect with too few passes", [] { return bisect(minus_one, 0, 3, 0.1, 2); },
                    "maximum number of iterations exceeded in bisect()\nPress any key\n\n", 8},
        // A flat tangent gives no step: it gives up at once.
        FailureCase{"newrap with a derivative of zero",
                    [] { return newrap(square_plus_one, flat, 1, 1e-12, 5); },
                    "maximum number of iterations exceeded in newrap()\nPress any key\n\n", 1}),
    [](const testing::TestParamInfo<FailureCase>& param_info) {
      return model_test::case_name(param_info.param.what);
    });

double wobble(double x) {
  calls.push_back(x);
  return std::cos(x) + 1.5;  // never zero; the tangent steps wander
}
double wobble_slope(double x) { return -std::sin(x); }

TEST_F(RootFinders, NewrapGivesUpAfterItsPassesWithoutConvergence) {
  HeadlessBackend& keys = test_support::start_headless("a");
  testing::internal::CaptureStderr();
  const int status = test_support::run_to_end([] { newrap(wobble, wobble_slope, 1, 1e-12, 5); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "maximum number of iterations exceeded in newrap()\nPress any key\n\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(keys.keys_left(), 0u);
  EXPECT_EQ(calls.size(), 6u);  // max_iter + 1 passes
}

}  // namespace
