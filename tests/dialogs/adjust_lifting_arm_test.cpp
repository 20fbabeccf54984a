// Re-setting the lifting arm from the menu: the angle typed (or kept), the
// crank direction (held for the motion shown afterwards), and the
// recomputed motion and results file.
#include <cmath>
#include <string>

#include "dialog_fixture.h"
#include "model/linkage_solver.h"
#include "model/mid_gear.h"
#include "model/motion_sweep.h"
#include "support/sample_gears.h"

namespace dialog_test {
namespace {

constexpr double k_radians_per_degree = 0.017453292519943295;

class AdjustLiftingArm : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    pass.record = make_record("Sample", sample_gears::model_locomotive());
  }
  // The state the main loop leaves at this equal-lead angle (the valve
  // reference, the file) for the menu to start from; the program's own
  // main loop against the adjustment is the flow tests' business.
  std::string main_loop_results(double typed_deg) {
    GearModel& gear = pass.record.gear;
    PassSolution& solution = pass.solution;
    solution.mid_gear_angle = find_mid_gear(gear);
    solution.lifting_arm_angle = typed_deg * k_radians_per_degree;
    pass.equal_lead_arm_angle = typed_deg;
    solution.crank_direction = solution.lifting_arm_angle < 0 ? -1 : 1;
    solution.crank_index = 0;
    solve_crank_position(solution, gear, solution.crank_direction);
    run_motion_sweep(solution, gear, solution.crank_direction);
    compute_equal_lead_offset(solution);
    write_results_file(solution, record_name(pass.record).c_str());
    close_motion_cycle(solution);
    return read_file(results_file_name);
  }
  // Menu entry 3 with these keys; every key must be used.
  void adjust(const std::string& k) {
    HeadlessBackend& h = keys(k);
    EXPECT_EQ(run_to_end([this] { engine_dialog(adjust_lifting_arm, pass); }), -1);
    EXPECT_EQ(h.keys_left(), 0u);
  }
  static std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }
};

// Re-typing an angle gives back its file exactly, whatever came between:
// the reference stays the equal-lead one, and the equal-lead angle the
// summary reports stays as it was.
TEST_F(AdjustLiftingArm, ReTypingAnAngleGivesBackItsResults) {
  main_loop_results(15);
  const double offset = pass.solution.equal_lead_offset;

  adjust(typed("10") + " ");
  const std::string at_10 = read_file(results_file_name);
  EXPECT_EQ(first_line(at_10), "  Sample: Lifting arm at  10.0 deg.");
  adjust(typed("-5") + " ");
  const std::string moved = read_file(results_file_name);
  EXPECT_EQ(first_line(moved), "  Sample: Lifting arm at  -5.0 deg.");
  EXPECT_NE(moved.substr(moved.find('\n')), at_10.substr(at_10.find('\n')));

  adjust(typed("10") + " ");
  EXPECT_EQ(read_file(results_file_name), at_10);
  EXPECT_EQ(pass.solution.equal_lead_offset, offset);  // the valve reference is kept
  EXPECT_EQ(pass.equal_lead_arm_angle, 15);            // untouched by the adjustment
}

TEST_F(AdjustLiftingArm, EnterAloneKeepsThePreviousSetting) {
  main_loop_results(15);
  adjust(typed("-7.5") + " ");
  const double setting = pass.solution.lifting_arm_angle;
  const std::string results = read_file(results_file_name);

  adjust("\r ");
  EXPECT_EQ(pass.solution.lifting_arm_angle, setting);
  EXPECT_EQ(first_line(read_file(results_file_name)), "  Sample: Lifting arm at  -7.5 deg.");
  EXPECT_EQ(read_file(results_file_name), results);
}

TEST_F(AdjustLiftingArm, TheSignOfTheAngleChoosesTheCrankDirection) {
  main_loop_results(15);
  for (const std::string angle : {"-5", "0", "5"}) {
    SCOPED_TRACE(angle);
    adjust(typed(angle) + " ");
    const MotionTable adjusted = pass.solution.motion;
    EXPECT_EQ(adjusted.piston_motion[180], adjusted.piston_motion[0]);
    EXPECT_EQ(adjusted.valve_motion[180], adjusted.valve_motion[0]);
    // The direction the program holds is the one of the motion it shows.
    const int16_t expected = std::stod(angle) < 0 ? -1 : 1;
    EXPECT_EQ(pass.solution.crank_direction, expected);

    // The same sweep by hand in either direction: only the one the sign
    // gives matches.
    for (const int16_t direction : {int16_t{1}, int16_t{-1}}) {
      run_motion_sweep(pass.solution, pass.record.gear, direction);
      const bool same = pass.solution.motion.piston_motion == adjusted.piston_motion &&
                        pass.solution.motion.joint_x == adjusted.joint_x;
      EXPECT_EQ(same, direction == expected) << "direction " << direction;
    }
  }
}

TEST_F(AdjustLiftingArm, AnExtendedKeyIsOneKeystrokeToContinue) {
  main_loop_results(15);
  adjust(typed("10") + std::string{'\0', '\x48'});  // the up arrow
  EXPECT_EQ(first_line(read_file(results_file_name)), "  Sample: Lifting arm at  10.0 deg.");
  EXPECT_NEAR(pass.solution.lifting_arm_angle, 10 * k_radians_per_degree, 1e-15);
}

}  // namespace
}  // namespace dialog_test
