// The sweep over the crank positions, the valve reference for equal leads
// and the results file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "model/linkage_solver.h"
#include "model_fixture.h"
#include "platform/console.h"
#include "support/sample_gears.h"
#include "support/test_support.h"

namespace {

using model_test::pi;

struct Row {
  int crank;
  double piston, valve;
  std::string text;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<Row> rows_of(const std::vector<std::string>& lines) {
  std::vector<Row> rows;
  for (size_t k = 3; k < lines.size(); ++k) {
    Row r{};
    r.text = lines[k];
    if (std::sscanf(lines[k].c_str(), "%d, %lf, %lf", &r.crank, &r.piston, &r.valve) == 3)
      rows.push_back(r);
  }
  return rows;
}

// The main loop's steps after the lifting-arm prompt.
void main_loop_sweep(GearModel& g, double arm_deg, int16_t direction, const char* name) {
  model_test::sweep(g, arm_deg, direction);
  compute_equal_lead_offset();
  write_results_file(name);
  close_motion_cycle();
}

class MotionSweep : public testing::Test {
 protected:
  void SetUp() override {
    reset_gear_state();
    test_support::start_headless();
  }
  test_support::TempDir dir;
};

TEST_F(MotionSweep, ResultsFileMatchesTheExpectedFileByteForByte) {
  GearModel g = sample_gears::round_figures(50);
  main_loop_sweep(g, 12.5, 1, "Round figures");
  const std::string expected =
      test_support::read_file(std::string(LW_TEST_DATA_DIR) + "/round_figures_results.txt");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(test_support::read_file("results.txt"), expected);
}

// The gear whose hanger residual has its mirror root close by: at 10
// degrees above mid-gear the row of crank 8 shows the valve where the gear
// as built has it, -4.023 (turned over it would be 4.169), and every row
// lies within the valve's travel of its neighbours.
TEST_F(MotionSweep, TheMirrorProneGearsResultsFileShowsTheGearAsBuilt) {
  GearModel g = model_test::mirror_prone_gear();
  main_loop_sweep(g, -10, -1, "Mirror");
  const std::vector<Row> rows = rows_of(lines_of(test_support::read_file("results.txt")));
  ASSERT_EQ(rows.size(), 180u);
  EXPECT_EQ(rows[4].crank, 8);
  EXPECT_EQ(rows[4].text.substr(27), "    -4.023");
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_LT(std::fabs(rows[i].valve - rows[i - 1].valve), 0.5) << rows[i].text;
}

// What the file must hold whatever the gear: 183 lines, the crank column
// numbering the rows, the piston where the crank and rod put it, and, after
// the main loop's sweep, the valve equal and opposite at the dead centres.
TEST_F(MotionSweep, ResultsFileHoldsTheCycleWithTheValveCentredOnTheDeadCentres) {
  for (int16_t direction : {int16_t{1}, int16_t{-1}}) {
    GearModel g = sample_gears::with_valve(sample_gears::model_locomotive(), -1, 1, 1.1);
    main_loop_sweep(g, -5, direction, "Loco");
    const std::vector<std::string> lines = lines_of(test_support::read_file("results.txt"));
    ASSERT_EQ(lines.size(), 183u);
    EXPECT_EQ(lines[0], "  Loco: Lifting arm at  -5.0 deg.");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "      Crank(deg.)  Piston,       Valve");
    const std::vector<Row> rows = rows_of(lines);
    ASSERT_EQ(rows.size(), 180u);
    for (int i = 0; i < crank_positions; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      EXPECT_EQ(rows[i].crank, 2 * i);
      // Outside admission with a direct rocker turns the crank by half a
      // revolution against the eccentrics.
      const double theta = direction * i * pi / 90;
      const double crank_x = -g.crank_radius * std::cos(theta);
      const double crank_y = g.crank_radius * std::sin(theta);
      const double piston =
          crank_x + std::sqrt(g.conrod_length * g.conrod_length - crank_y * crank_y) -
          g.conrod_length;
      char expected_piston[32];
      std::snprintf(expected_piston, sizeof expected_piston, "%10.3f", piston);
      EXPECT_EQ(rows[i].text.substr(14, 10), expected_piston);
      EXPECT_EQ(rows[i].text.size(), 2u + 10 + 2 + 10 + 3 + 10);
    }
    EXPECT_NE(rows[0].valve, 0);
    EXPECT_NEAR(rows[0].valve, -rows[90].valve, 0.0015);
    // The table holds the shifted values the file shows, and position 180
    // closes the cycle.
    const MotionTable& m = gear_state.motion;
    EXPECT_NEAR(m.valve_motion[0], -m.valve_motion[90], 1e-12);
    EXPECT_EQ(m.valve_motion[180], m.valve_motion[0]);
    EXPECT_EQ(m.piston_motion[180], m.piston_motion[0]);
  }
}

struct HeaderCase {
  double arm_deg;
  const char* header;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.arm_deg; }

class ResultsHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(ResultsHeader, ShowsTheLiftingArmFromMidGearWithOneDecimal) {
  test_support::TempDir dir;
  reset_gear_state();
  gear_state.lifting_arm_angle = GetParam().arm_deg * pi / 180;
  write_results_file("Engine");
  const std::vector<std::string> lines = lines_of(test_support::read_file("results.txt"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], GetParam().header);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultsHeader,
                         testing::Values(HeaderCase{12.5, "  Engine: Lifting arm at  12.5 deg."},
                                         HeaderCase{-5, "  Engine: Lifting arm at  -5.0 deg."},
                                         HeaderCase{0, "  Engine: Lifting arm at   0.0 deg."},
                                         HeaderCase{-123.45,
                                                    "  Engine: Lifting arm at -123.5 deg."}));

TEST_F(MotionSweep, AReadjustedArmKeepsTheValveReferenceOfTheMainLoop) {
  GearModel g = sample_gears::model_locomotive();
  main_loop_sweep(g, 15, 1, "Loco");
  const double offset = gear_state.equal_lead_offset;
  // The adjustment: a new sweep, the file and the cycle, without a new
  // reference.
  gear_state.lifting_arm_angle = 5 * pi / 180;
  run_motion_sweep(g, 1);
  const double unshifted_0 = gear_state.motion.valve_motion[0];
  const double unshifted_90 = gear_state.motion.valve_motion[90];
  write_results_file("Loco");
  close_motion_cycle();
  EXPECT_EQ(gear_state.equal_lead_offset, offset);
  EXPECT_EQ(gear_state.motion.valve_motion[0], unshifted_0 - offset);
  EXPECT_EQ(gear_state.motion.valve_motion[90], unshifted_90 - offset);
  EXPECT_GT(std::fabs(gear_state.motion.valve_motion[0] + gear_state.motion.valve_motion[90]),
            0.002);
  const std::vector<Row> rows = rows_of(lines_of(test_support::read_file("results.txt")));
  ASSERT_EQ(rows.size(), 180u);
  EXPECT_NEAR(rows[0].valve, gear_state.motion.valve_motion[0], 0.0005);
}

TEST_F(MotionSweep, ReplacesAnExistingResultsFile) {
  test_support::write_file("results.txt", std::string(20000, 'x'));
  GearModel g = sample_gears::model_locomotive();
  main_loop_sweep(g, 0, 1, "Loco");
  EXPECT_EQ(lines_of(test_support::read_file("results.txt")).size(), 183u);
}

TEST_F(MotionSweep, AResultsFileThatCannotBeCreatedEndsWithStatusOne) {
  std::filesystem::create_directory("results.txt");  // not a file: cannot be opened to write
  GearModel g = sample_gears::model_locomotive();
  model_test::sweep(g, 10, 1);
  compute_equal_lead_offset();
  const double solved_valve = gear_state.motion.valve_motion[7];
  testing::internal::CaptureStdout();
  const int status = test_support::run_to_end([] { write_results_file("Loco"); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open Results file\n");
  EXPECT_EQ(console_transcript(), "Cannot open Results file\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(gear_state.motion.valve_motion[7], solved_valve);  // the table is left as solved
}

// A device that takes no more (a full disk) leaves a short file: that is
// reported and the program ends with a failure, not as if all was written.
TEST_F(MotionSweep, AResultsFileThatCannotBeWrittenEndsWithStatusOne) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::filesystem::create_symlink("/dev/full", "results.txt");
  GearModel g = sample_gears::model_locomotive();
  model_test::sweep(g, 10, 1);
  compute_equal_lead_offset();
  testing::internal::CaptureStdout();
  const int status = test_support::run_to_end([] { write_results_file("Loco"); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot write Results file\n");
  EXPECT_EQ(status, 1);
}

TEST_F(MotionSweep, GathersTheLinkExtremesOfThisSweepOnly) {
  GearModel g = sample_gears::full_size();
  model_test::set_up_gear(g, 18);
  gear_state.link_angle_min = -5;  // left over from an earlier sweep
  gear_state.link_angle_max = 5;
  run_motion_sweep(g, 1);
  EXPECT_EQ(gear_state.crank_index, crank_positions);
  double low = 0, high = 0;
  for (int i = 0; i < crank_positions; ++i) {
    const model_test::Point top = model_test::joint_at(i, top_pin);
    const model_test::Point bottom = model_test::joint_at(i, bottom_pin);
    const double angle = std::atan((top.x - bottom.x) / (top.y - bottom.y));
    low = std::min(low, angle);
    high = std::max(high, angle);
  }
  EXPECT_LT(low, 0);  // the link swings both ways in this gear
  EXPECT_GT(high, 0);
  EXPECT_DOUBLE_EQ(gear_state.link_angle_min, low);
  EXPECT_DOUBLE_EQ(gear_state.link_angle_max, high);
}

}  // namespace
