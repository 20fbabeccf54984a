// The sample engine file shipped in examples/: what the writer makes from
// the sample gears, the engines the README lists, and each of them solving
// at every crank position across the lifting-arm range the README states.
#include <filesystem>
#include <string>
#include <vector>

#include "examples/sample_engines.h"
#include "flow/flow_fixture.h"
#include "model/pass_solution.h"
#include "model/linkage_solver.h"
#include "model/mid_gear.h"
#include "model/motion_sweep.h"

namespace flow_test {
namespace {

const std::filesystem::path shipped_file = std::filesystem::path(LW_SOURCE_DIR) / "examples" / "lkw_data.dat";

TEST_F(FlowTest, TheShippedSampleFileIsWhatTheWriterMakes) {
  const ProcessResult r =
      run_process(std::filesystem::path(LW_BINARY_DIR) / "make_examples", {here("written.dat").string()}, in_dir());
  ASSERT_EQ(r.status, 0) << describe(r);
  const std::string shipped = read_file(shipped_file);
  ASSERT_FALSE(shipped.empty()) << shipped_file;
  EXPECT_EQ(read_file(here("written.dat")), shipped) << "rebuild the file with make_examples (see the README)";

  // The README's engines, in its order, with the gears the tests use.
  const std::vector<EngineRecord> records = decode_records(shipped);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(shipped.size(), 3 * record_size);
  EXPECT_EQ(record_name(records[0]), "Gauge5inch");
  EXPECT_EQ(records[0].gear, sample_engines::five_inch_gauge());
  EXPECT_EQ(record_name(records[1]), "Express18x26mm");
  EXPECT_EQ(records[1].gear, sample_engines::express_18x26());
  EXPECT_EQ(record_name(records[2]), "Slide3half");
  EXPECT_EQ(records[2].gear, sample_engines::slide_valve_3half());
}

// Every degree from 20 above to 20 below mid-gear, the crank turned the
// way the main loop turns it for that setting: no position fails to
// assemble.
TEST_F(FlowTest, EverySampleEngineSolvesFromTwentyDegreesAboveToTwentyBelowMidGear) {
  test_support::start_headless();
  for (const EngineRecord& engine : decode_records(read_file(shipped_file))) {
    for (int arm_deg = -20; arm_deg <= 20; ++arm_deg) {
      SCOPED_TRACE(record_name(engine) + " at " + std::to_string(arm_deg) + " degrees");
      GearModel gear = engine.gear;
      PassSolution pass;
      const int status = test_support::run_to_end([&] {
        pass.mid_gear_angle = find_mid_gear(gear);
        pass.lifting_arm_angle = arm_deg * 0.017453292519943295;
        run_motion_sweep(pass, gear, arm_deg < 0 ? -1 : 1);
      });
      EXPECT_EQ(status, -1) << console_transcript();
      EXPECT_EQ(pass.crank_index, crank_positions);
    }
  }
}

}  // namespace
}  // namespace flow_test
