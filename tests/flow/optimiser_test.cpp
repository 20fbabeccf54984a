// The optimiser's screen in the whole program, from the menu: opened on the
// what-if screen, run to its end, accepted, kept and saved, the record
// file then holds exactly the engine's own result for that gear; and the
// program run headless with a key pressed while the search runs, stopped
// at the same gear and showing the same screens on every run.
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/optimiser.h"
#include "flow/screen_log.h"

namespace flow_test {
namespace {

// From the menu to the optimiser's set-up: entry 7, W, O.
const std::string to_optimiser = "7WO";
// Accepted, kept on the what-if screen, then saved from the menu.
const std::string accept_keep_save = "AK4SN";

// The search the screen makes of a gear at its defaults, made here from
// the optimiser's own rules: the suspension within the rule's bounds, the
// what-if table's default settings, equal leads at the pass's 15 degrees.
OptimiseProblem default_problem(const GearModel& start) {
  OptimiseProblem p;
  p.start = start;
  p.equal_lead_deg = 15;
  p.angles = NotchingRange{};
  for (int d : default_varied_dimensions()) p.vary.push_back(default_bounds(start, d));
  return p;
}

class OptimiserFlow : public InProcessFlow {
 protected:
  void run(const std::string& k) {
    SetUp();
    keys(k);
    ASSERT_EQ(run_whole_program(), -1) << console_transcript();
    ASSERT_EQ(seen.keys_left, 0u);
  }
};

TEST_F(OptimiserFlow, AcceptedKeptAndSavedTheSearchsGearIsStoredExactly) {
  run(pass_to_menu("15") + "6");
  const GearModel start = pass.record.gear;  // as the pass solved it
  const OptimiseResult expected = optimise(default_problem(start));
  ASSERT_EQ(expected.outcome, OptimiseOutcome::improved);

  run(pass_to_menu("15") + to_optimiser + "G" + accept_keep_save + "6");
  EXPECT_EQ(pass.record.gear, expected.after.gear);
  EXPECT_EQ(read_file(data_file_name), record_bytes({make_record(loco_name, expected.after.gear),
                                                    make_record(express_name, sample_gears::full_size())}));

  // Discarded, or accepted and undone on the what-if screen, nothing is
  // kept: K refuses a gear with no change, and the file stays.
  for (const std::string after_search : {"D", "AU"}) {
    SCOPED_TRACE(after_search);
    run(pass_to_menu("15") + to_optimiser + "G" + after_search + "K\x1bM" + "6");
    EXPECT_EQ(pass.record.gear, start);
    EXPECT_EQ(read_file(data_file_name), sample_record_file());
  }
}

// The whole program as a script runs it: headless, keys from standard
// input, a snapshot at every wait.
struct HeadlessRun {
  ProcessResult process;
  std::string record_file;
  std::vector<std::string> shots;
};

HeadlessRun run_headless(const std::string& keys) {
  TempDir dir;
  write_file(data_file_name, sample_record_file());
  std::filesystem::create_directory("shots");
  ProcessOptions options;
  options.working_dir = dir.path();
  options.stdin_bytes = keys;
  HeadlessRun run;
  run.process = run_linkwright({"--headless", "--shots", "shots"}, options);
  run.record_file = read_file(data_file_name);
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "shots/%04d.png", n);
    if (!std::filesystem::exists(name)) break;
    run.shots.push_back(read_file(name));
  }
  return run;
}

GearModel stored_engine(const std::string& record_file) {
  const std::vector<EngineRecord> records = decode_records(record_file);
  EXPECT_EQ(records.size(), 2u);
  return records.empty() ? GearModel{} : records.front().gear;
}

TEST(OptimiserHeadless, AKeyPressedWhileItSearchesStopsItAtTheSameGearEveryRun) {
  // Ten bytes of 255: a key pressed at the search's tenth showing.
  const std::string busy(10, static_cast<char>(255));
  const std::string before = pass_to_menu("15") + to_optimiser + "G";
  const std::string stopped_keys = before + busy + accept_keep_save + "6";
  const HeadlessRun first = run_headless(stopped_keys);
  ASSERT_EQ(first.process.status, 0) << first.process.err;
  const HeadlessRun second = run_headless(stopped_keys);
  ASSERT_EQ(second.process.status, 0) << second.process.err;
  EXPECT_EQ(first.record_file, second.record_file);
  ASSERT_EQ(first.shots.size(), second.shots.size());
  for (size_t k = 0; k < first.shots.size(); ++k) EXPECT_TRUE(first.shots[k] == second.shots[k]) << "screen " << k + 1;

  // The search run to its end stores another gear; the stopped one's lies
  // within the same bounds and did better than the start.
  const HeadlessRun full = run_headless(before + accept_keep_save + "6");
  ASSERT_EQ(full.process.status, 0) << full.process.err;
  const GearModel start = sample_gears::model_locomotive();
  const GearModel stopped = stored_engine(first.record_file);
  EXPECT_NE(stopped, stored_engine(full.record_file));
  int moved = 0;
  for (int d : default_varied_dimensions()) {
    SCOPED_TRACE(d);
    const DimensionBounds b = default_bounds(start, d);
    EXPECT_GE(dimension_value(stopped, d), b.low);
    EXPECT_LE(dimension_value(stopped, d), b.high);
    moved += dimension_value(stopped, d) != dimension_value(start, d);
  }
  EXPECT_GT(moved, 0);
  // One snapshot a key byte, and one at each delay and the end, as ever:
  // the run stopped shows ten more screens than the one run to its end.
  EXPECT_EQ(first.shots.size(), full.shots.size() + busy.size());
}

}  // namespace
}  // namespace flow_test
