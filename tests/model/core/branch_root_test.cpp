// The search along a branch ends at a root only where the residual closes:
// a bracket of a negative point below a positive one narrowed to nothing is
// a root if the residual is continuous there (also where its slope is all
// but flat, the two roots all but one), and no root where the residual
// jumps across zero.
#include "model/core/branch_root.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const char* end_name(BranchEnd end) {
  switch (end) {
    case BranchEnd::root:
      return "root";
    case BranchEnd::merged:
      return "merged";
    case BranchEnd::not_finite:
      return "not_finite";
    case BranchEnd::exhausted:
      return "exhausted";
  }
  return "?";
}

BranchSearch search_with(double tolerance) {
  BranchSearch how;
  how.sign = 1;
  how.tolerance = tolerance;
  how.max_step = 0.25;
  how.probe = 1.0 / 64;
  return how;
}

struct Case {
  const char* what;
  ResidualValue (*residual)(double);
  double start;
  BranchEnd end;
  double root;  // where a root is wanted
};

// Rising through 0 and peaking at 1; the mirror root at 2.
ResidualValue hump(double y) { return {1 - (y - 1) * (y - 1), -2 * (y - 1)}; }
// A hump whose top stands 1e-20 above zero: the two roots 1e-10 either side
// of 1, closer than the tolerance.
ResidualValue all_but_one_root(double y) { return {1e-20 - (y - 1) * (y - 1), -2 * (y - 1)}; }
// Rising everywhere with the slope 0.1, but from -1 to +1 in a jump at 0.5:
// the construction behind it changing its choice of point there.
ResidualValue jump(double y) { return {(y < 0.5 ? -1.0 : 1.0) + 0.1 * (y - 0.5), 0.1}; }

TEST(BranchRoot, ANarrowedBracketIsARootOnlyWhereTheResidualCloses) {
  const Case cases[] = {
      {"a hump", hump, 0.3, BranchEnd::root, 0},
      {"two roots all but one", all_but_one_root, 0.9, BranchEnd::root, 1},
      {"a jump across zero", jump, 0.4, BranchEnd::merged, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BranchRoot r = follow_branch(c.residual, c.start, search_with(1e-12));
    EXPECT_STREQ(end_name(r.end), end_name(c.end));
    if (c.end == BranchEnd::root) {
      EXPECT_NEAR(r.y, c.root, 1e-9);
      EXPECT_LE(std::fabs(c.residual(r.y).f), 1e-11);
    }
  }
}

}  // namespace
