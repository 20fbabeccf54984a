// The sweep over the crank positions, the valve reference for equal leads
// and the results file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "model/linkage_solver.h"
#include "model_fixture.h"
#include "platform/console.h"
#include "platform/file_faults.h"
#include "support/sample_gears.h"
#include "support/test_support.h"

namespace {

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
void main_loop_sweep(PassSolution& pass, GearModel& g, double arm_deg, int16_t direction,
                     const char* name) {
  model_test::sweep(pass, g, arm_deg, direction);
  compute_equal_lead_offset(pass);
  write_results_file(pass, name);
  close_motion_cycle(pass);
}

class MotionSweep : public testing::Test {
 protected:
  void SetUp() override { test_support::start_headless(); }
  test_support::TempDir dir;
  PassSolution pass;
};

TEST_F(MotionSweep, ResultsFileMatchesTheExpectedFileByteForByte) {
  GearModel g = sample_gears::round_figures(50);
  main_loop_sweep(pass, g, 12.5, 1, "Round figures");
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
  main_loop_sweep(pass, g, -10, -1, "Mirror");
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
    main_loop_sweep(pass, g, -5, direction, "Loco");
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
      EXPECT_EQ(rows[i].text.size(), 2u + 10 + 2 + 10 + 3 + 10);
      // The crank stands as far above the line of stroke at 2i degrees as
      // below it at 360 - 2i: the piston is in the same place.
      EXPECT_EQ(rows[i].text.substr(14, 10), rows[(crank_positions - i) % crank_positions].text.substr(14, 10));
      EXPECT_LE(std::fabs(rows[i].piston), g.crank_radius + 0.0005);
    }
    // Outside admission with a direct rocker turns the crank half a
    // revolution against the eccentrics: the crank-end dead centre first.
    char stroke_end[32];
    std::snprintf(stroke_end, sizeof stroke_end, "%10.3f", -g.crank_radius);
    EXPECT_EQ(rows[0].text.substr(14, 10), stroke_end);
    std::snprintf(stroke_end, sizeof stroke_end, "%10.3f", g.crank_radius);
    EXPECT_EQ(rows[90].text.substr(14, 10), stroke_end);
    EXPECT_NE(rows[0].valve, 0);
    EXPECT_NEAR(rows[0].valve, -rows[90].valve, 0.0015);
    // The table holds the shifted values the file shows, and position 180
    // closes the cycle.
    const MotionTable& m = pass.motion;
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
  PassSolution pass;
  pass.lifting_arm_angle = GetParam().arm_deg * pi / 180;
  write_results_file(pass, "Engine");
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
  main_loop_sweep(pass, g, 15, 1, "Loco");
  const double offset = pass.equal_lead_offset;
  // The adjustment: a new sweep, the file and the cycle, without a new
  // reference.
  pass.lifting_arm_angle = 5 * pi / 180;
  run_motion_sweep(pass, g, 1);
  const double unshifted_0 = pass.motion.valve_motion[0];
  const double unshifted_90 = pass.motion.valve_motion[90];
  write_results_file(pass, "Loco");
  close_motion_cycle(pass);
  EXPECT_EQ(pass.equal_lead_offset, offset);
  EXPECT_EQ(pass.motion.valve_motion[0], unshifted_0 - offset);
  EXPECT_EQ(pass.motion.valve_motion[90], unshifted_90 - offset);
  EXPECT_GT(std::fabs(pass.motion.valve_motion[0] + pass.motion.valve_motion[90]),
            0.002);
  const std::vector<Row> rows = rows_of(lines_of(test_support::read_file("results.txt")));
  ASSERT_EQ(rows.size(), 180u);
  EXPECT_NEAR(rows[0].valve, pass.motion.valve_motion[0], 0.0005);
}

TEST_F(MotionSweep, ReplacesAnExistingResultsFile) {
  test_support::write_file("results.txt", std::string(20000, 'x'));
  GearModel g = sample_gears::model_locomotive();
  main_loop_sweep(pass, g, 0, 1, "Loco");
  EXPECT_EQ(lines_of(test_support::read_file("results.txt")).size(), 183u);
}

TEST_F(MotionSweep, AResultsFileThatCannotBeCreatedEndsWithStatusOne) {
  std::filesystem::create_directory("results.txt");  // not a file: cannot be opened to write
  GearModel g = sample_gears::model_locomotive();
  model_test::sweep(pass, g, 10, 1);
  compute_equal_lead_offset(pass);
  const double solved_valve = pass.motion.valve_motion[7];
  testing::internal::CaptureStdout();
  const int status = test_support::run_to_end([&] { write_results_file(pass, "Loco"); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open Results file\n");
  EXPECT_EQ(console_transcript(), "Cannot open Results file\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(pass.motion.valve_motion[7], solved_valve);  // the table is left as solved
}

// A full disk, a device failing at a write or a flush, a folder that may
// not be written (refused through the file layer, so that root is refused
// too): that is reported and the program ends with a failure, the last
// results file whole as it was, never a short one that looks complete.
TEST_F(MotionSweep, AResultsFileThatCannotBeWrittenEndsWithStatusOne) {
  using file_access::Fault;
  using file_access::FaultKind;
  using file_access::Operation;
  struct Case {
    Fault fault;
    const char* message;
  };
  const Case cases[] = {
      {Fault{1, FaultKind::fail, ENOSPC, true, Operation::write},
       "Cannot write Results file: No space left on device\n"},
      {Fault{1, FaultKind::fail, EIO, false, Operation::sync}, "Cannot write Results file: Input/output error\n"},
      {Fault{1, FaultKind::fail, EACCES, false, Operation::open}, "Cannot open Results file\n"},
      {Fault{1, FaultKind::fail, EROFS, false, Operation::open}, "Cannot open Results file\n"},
  };
  const std::string last = "the results of the sweep before\n";
  GearModel g = sample_gears::model_locomotive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    test_support::write_file("results.txt", last);
    model_test::sweep(pass, g, 10, 1);
    compute_equal_lead_offset(pass);
    const double solved_valve = pass.motion.valve_motion[7];
    console_reset_transcript();
    file_access::arm_fault(c.fault);
    const int status = test_support::run_to_end([&] { write_results_file(pass, "Loco"); });
    file_access::disarm_faults();
    EXPECT_EQ(console_transcript(), c.message);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(test_support::read_file("results.txt"), last);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator{}), 1);
    EXPECT_EQ(pass.motion.valve_motion[7], solved_valve);
  }
}

// A link under the name is replaced by the new file, and the file it led
// to keeps what it held.
TEST_F(MotionSweep, AResultsNameThatIsALinkIsReplacedItself) {
  test_support::write_file("elsewhere.txt", "keep me\n");
  std::filesystem::create_symlink("elsewhere.txt", "results.txt");
  GearModel g = sample_gears::model_locomotive();
  main_loop_sweep(pass, g, 0, 1, "Loco");
  EXPECT_FALSE(std::filesystem::is_symlink("results.txt"));
  EXPECT_EQ(lines_of(test_support::read_file("results.txt")).size(), 183u);
  EXPECT_EQ(test_support::read_file("elsewhere.txt"), "keep me\n");
}

TEST_F(MotionSweep, GathersTheLinkExtremesOfThisSweepOnly) {
  GearModel g = sample_gears::full_size();
  model_test::set_up_gear(pass, g, 18);
  pass.link_angle_min = -5;  // left over from an earlier sweep
  pass.link_angle_max = 5;
  run_motion_sweep(pass, g, 1);
  EXPECT_EQ(pass.crank_index, crank_positions);
  double low = 0, high = 0;
  for (int i = 0; i < crank_positions; ++i) {
    const model_test::Point top = model_test::joint_at(pass, i, top_pin);
    const model_test::Point bottom = model_test::joint_at(pass, i, bottom_pin);
    const double angle = std::atan((top.x - bottom.x) / (top.y - bottom.y));
    low = std::min(low, angle);
    high = std::max(high, angle);
  }
  EXPECT_LT(low, 0);  // the link swings both ways in this gear
  EXPECT_GT(high, 0);
  EXPECT_DOUBLE_EQ(pass.link_angle_min, low);
  EXPECT_DOUBLE_EQ(pass.link_angle_max, high);
}

}  // namespace
