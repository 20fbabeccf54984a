// The results file against the gear solved a second way (see
// support/independent_gear.h): the expected file in data/ is that solution,
// and the program's own sweeps must print it, for several arrangements of
// the gear, for both crank directions, and after a re-set of the arm that
// keeps the valve reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/core/angles.h"
#include "model/mid_gear.h"
#include "model/motion_sweep.h"
#include "model/pass_solution.h"
#include "support/independent_gear.h"
#include "support/sample_gears.h"
#include "support/test_support.h"

namespace {

struct Row {
  int crank = 0;
  double piston = 0, valve = 0;
};

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<Row> rows_of(const std::string &text) {
  std::vector<Row> rows;
  const std::vector<std::string> lines = lines_of(text);
  for (size_t k = 3; k < lines.size(); ++k) {
    Row r;
    if (std::sscanf(lines[k].c_str(), "%d, %lf, %lf", &r.crank, &r.piston, &r.valve) == 3) rows.push_back(r);
  }
  return rows;
}

// The program's pass from the lifting-arm prompt on: mid-gear, the sweep,
// the valve reference, the file, on a fresh pass. Returns the file.
std::string program_pass(PassSolution &pass, GearModel gear, double arm_deg, const char *name) {
  pass = PassSolution{};
  pass.mid_gear_angle = find_mid_gear(gear);
  pass.lifting_arm_angle = arm_deg * pi / 180;
  const int16_t direction = arm_deg < 0 ? -1 : 1;
  run_motion_sweep(pass, gear, direction);
  compute_equal_lead_offset(pass);
  write_results_file(pass, name);
  close_motion_cycle(pass);
  return test_support::read_file("results.txt");
}

class IndependentResults : public ::testing::Test {
 protected:
  void SetUp() override { test_support::start_headless(); }
  test_support::TempDir dir;
  PassSolution pass;
};

// The expected file holds the independent solution, digit for digit, and
// the program writes exactly that file.
TEST_F(IndependentResults, TheRoundFiguresFileIsTheGearSolvedAnotherWay) {
  const GearModel gear = sample_gears::round_figures(50);
  const independent_gear::Sweep s = independent_gear::sweep(gear, 12.5);
  ASSERT_TRUE(s.solved) << s.failure;
  const std::string independent = independent_gear::results_text("Round figures", 12.5, s);
  const std::string expected = test_support::read_file(std::string(LW_TEST_DATA_DIR) + "/round_figures_results.txt");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(independent, expected) << "the expected file is not the independent solution";
  EXPECT_EQ(program_pass(pass, gear, 12.5, "Round figures"), independent);

  // Figures of this file a reader can check by hand: the crank turned half
  // a revolution against the eccentrics (outside admission, no rocker), so
  // the piston starts at the crank-end dead centre, -12, and stands at +12
  // at crank 180; the valve reference puts the two dead centres equal and
  // opposite.
  const std::vector<Row> rows = rows_of(expected);
  ASSERT_EQ(rows.size(), 180u);
  EXPECT_EQ(rows[0].piston, -12.0);
  EXPECT_EQ(rows[90].piston, 12.0);
  EXPECT_EQ(rows[0].valve, -rows[90].valve);
  EXPECT_NE(rows[0].valve, 0);
}

// Every value the program prints is the independent value to the printed
// three decimals.
void expect_same_to_print(const std::string &program, const independent_gear::Sweep &s) {
  const std::vector<Row> rows = rows_of(program);
  ASSERT_EQ(rows.size(), 180u);
  for (int i = 0; i < 180; ++i) {
    SCOPED_TRACE("crank " + std::to_string(2 * i));
    const independent_gear::Position &p = s.positions[static_cast<size_t>(i)];
    EXPECT_EQ(rows[i].crank, 2 * i);
    EXPECT_NEAR(rows[i].piston, p.piston, 0.0005 + 1e-9);
    EXPECT_NEAR(rows[i].valve, p.valve - s.reference, 0.0005 + 1e-9);
  }
}

struct Arrangement {
  const char *what;
  GearModel gear;
  double arm_deg;
};

TEST_F(IndependentResults, EveryArrangementPrintsTheIndependentMotion) {
  using sample_gears::with_valve;
  const Arrangement cases[] = {
      {"round figures, weighshaft beyond the link, turning backwards",
       sample_gears::with_weighshaft_beyond_link(sample_gears::round_figures(50)), -7.5},
      {"locomotive, piston valves through a reversing rocker of ratio 1.2",
       with_valve(sample_gears::model_locomotive(), 1, -1, 1.2), 15},
      {"locomotive, slide valves through a direct rocker of ratio 0.8",
       with_valve(sample_gears::model_locomotive(), -1, 1, 0.8), -20},
      {"full size in millimetres at mid-gear", sample_gears::full_size(), 0},
      {"full size, slide valves direct", with_valve(sample_gears::full_size(), -1, 0, 3.0), 20},
  };
  for (const Arrangement &c : cases) {
    SCOPED_TRACE(c.what);
    const independent_gear::Sweep s = independent_gear::sweep(c.gear, c.arm_deg);
    ASSERT_TRUE(s.solved) << s.failure;
    expect_same_to_print(program_pass(pass, c.gear, c.arm_deg, "Engine"), s);
  }
}

// A re-set of the arm sweeps again but keeps the reference of the
// equal-lead sweep.
TEST_F(IndependentResults, AReSetArmKeepsTheEqualLeadReference) {
  GearModel gear = sample_gears::model_locomotive();
  program_pass(pass, gear, 15, "Loco");
  pass.lifting_arm_angle = -5 * pi / 180;
  run_motion_sweep(pass, gear, -1);
  write_results_file(pass, "Loco");
  close_motion_cycle(pass);

  const independent_gear::Sweep equal_lead = independent_gear::sweep(gear, 15);
  ASSERT_TRUE(equal_lead.solved) << equal_lead.failure;
  const independent_gear::Sweep moved = independent_gear::sweep(gear, -5, equal_lead.reference);
  ASSERT_TRUE(moved.solved) << moved.failure;
  const std::string written = test_support::read_file("results.txt");
  EXPECT_EQ(lines_of(written).at(0), "  Loco: Lifting arm at  -5.0 deg.");
  expect_same_to_print(written, moved);
  // Not equal and opposite any more at the dead centres.
  EXPECT_GT(std::fabs(moved.positions[0].valve + moved.positions[90].valve - 2 * moved.reference), 0.003);
}

}  // namespace
