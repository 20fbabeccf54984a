// Two programs in one folder, run as a user runs two windows: one stores a
// changed engine in place while the other deletes another engine, started
// together many times with random delays between them, and again on a slow
// disk (every fsync delayed under strace), where each holds the file for a
// long while. Both changes stand every time, and every other record keeps
// its bytes. A program killed while it holds the lock of the changes
// leaves no lock behind: the next change goes through at once.
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "flow/flow_fixture.h"

namespace flow_test {
namespace {

namespace fs = std::filesystem;

const EngineRecord loco = make_record(loco_name, sample_gears::model_locomotive());
const EngineRecord express = make_record(express_name, sample_gears::full_size());
const EngineRecord slide = make_record("Slide3half", sample_gears::round_figures());

// The locomotive with a new connecting rod, entered at the review and saved
// under its own name; then 15 degrees, a key, Quit.
const std::string store_keys = typed(loco_prefix) + "Y" + "Y" + typed("7.625") + enters(18) + enters(1) + "N" + "Y" +
                               "N" + typed("15") + " " + "6";
// The express engine taken as it is, swept at 0, deleted from the menu, Quit.
const std::string delete_keys = typed("Expr") + "Y" + "N" + "N" + typed("0") + " " + "4" + "D" + "D" + "6";

EngineRecord stored_loco() {
  EngineRecord r = loco;
  r.gear.conrod_length = 7.625;
  return r;
}

bool strace_can_trace() { return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0; }

// LeakSanitizer cannot work under a tracer; the untraced runs look for leaks.
std::string asan_options_under_a_tracer() {
  const char* given = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (given != nullptr && *given != '\0' ? std::string(given) + ":" : "") +
         "detect_leaks=0";
}

class TwoPrograms : public FlowTest {
 protected:
  void SetUp() override { file = record_bytes({loco, express, slide}); }

  // The program with these keys in the test's folder; under strace with
  // every fsync delayed by delay_us when it is not 0.
  RunningProcess start(const std::string& keys, int delay_us = 0) {
    ProcessOptions options = in_dir();
    options.stdin_bytes = keys;
    const std::vector<std::string> args{"--headless", "--keys", "-"};
    if (delay_us == 0) return start_linkwright(args, options);
    options.set_env.push_back(asan_options_under_a_tracer());
    std::vector<std::string> traced{"-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
                                    "-e", "inject=fsync:delay_enter=" + std::to_string(delay_us),
                                    linkwright_binary().string()};
    traced.insert(traced.end(), args.begin(), args.end());
    return start_process(*find_on_path("strace"), traced, options);
  }

  // The store and the deletion started together, the second after delay;
  // which goes first is chosen too. True when both changes stand and
  // nothing else changed.
  bool race(std::chrono::microseconds delay, bool store_first, int fsync_delay_us, std::string& what) {
    write_file(here("lkw_data.dat"), file);
    RunningProcess first = start(store_first ? store_keys : delete_keys, fsync_delay_us);
    std::this_thread::sleep_for(delay);
    RunningProcess second = start(store_first ? delete_keys : store_keys, fsync_delay_us);
    const ProcessResult a = first.wait(60);
    const ProcessResult b = second.wait(60);
    const ProcessResult& store = store_first ? a : b;
    const ProcessResult& deletion = store_first ? b : a;
    const std::string now = read_file(here("lkw_data.dat"));
    const bool ok = store.status == 0 && deletion.status == 0 && count_of(store.out, "Record stored\n") == 1 &&
                    now == record_bytes({stored_loco(), slide});
    if (!ok) {
      what = "store " + describe(store) + "\n--- deletion " + describe(deletion) + "\n--- the file holds:";
      for (const EngineRecord& r : decode_records(now)) what += " " + record_name(r);
    }
    return ok;
  }

  std::string file;
};

TEST_F(TwoPrograms, AStoreAndADeletionStartedTogetherBothStand) {
  std::mt19937 random(20);
  std::uniform_int_distribution<int> delay_us(0, 5000);
  int lost = 0;
  std::string first_loss;
  constexpr int runs = 25;
  for (int run = 0; run < runs; ++run) {
    std::string what;
    if (!race(std::chrono::microseconds(delay_us(random)), run % 2 == 0, 0, what)) {
      if (lost++ == 0) first_loss = what;
    }
  }
  EXPECT_EQ(lost, 0) << "a change was lost in " << lost << " of " << runs << " runs; the first:\n" << first_loss;
}

TEST_F(TwoPrograms, OnASlowDiskBothChangesStand) {
  if (!strace_can_trace()) GTEST_SKIP() << "strace is missing or may not trace here (scripts/setup.sh installs it)";
  std::mt19937 random(7);
  std::uniform_int_distribution<int> delay_us(0, 30000);
  int lost = 0;
  std::string first_loss;
  constexpr int runs = 4;
  for (int run = 0; run < runs; ++run) {
    std::string what;
    if (!race(std::chrono::microseconds(delay_us(random)), run % 2 == 0, 50000, what)) {
      if (lost++ == 0) first_loss = what;
    }
  }
  EXPECT_EQ(lost, 0) << "a change was lost in " << lost << " of " << runs << " runs; the first:\n" << first_loss;
}

// Killed in the middle of its store (at the flush of its new file, which
// is made under the lock), a program leaves the file as it was and no lock:
// the deletion that follows goes through as if it had never run.
TEST_F(TwoPrograms, AKilledLockHolderLeavesNoLock) {
  if (!strace_can_trace()) GTEST_SKIP() << "strace is missing or may not trace here (scripts/setup.sh installs it)";
  write_file(here("lkw_data.dat"), file);
  RunningProcess holder = start(store_keys, 60 * 1000 * 1000);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool writing = false;
  while (!writing && holder.still_running() && std::chrono::steady_clock::now() < deadline) {
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("lkw_data.dat.new-")) writing = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(writing) << "the store never came to its new file";
  // The lock is held: a program that asks for it now would wait.
  const int probe = open(here("lkw_data.dat.lock").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0);
  holder = RunningProcess();  // killed, with its tracer

  const auto started = std::chrono::steady_clock::now();
  ProcessOptions options = in_dir();
  options.stdin_bytes = delete_keys;
  options.timeout_seconds = 20;
  const ProcessResult r = run_linkwright({"--headless", "--keys", "-"}, options);
  EXPECT_FALSE(r.timed_out) << "the deletion waited for a lock nobody holds";
  EXPECT_EQ(r.status, 0) << describe(r);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_EQ(read_file(here("lkw_data.dat")), record_bytes({loco, slide}));
  EXPECT_EQ(flock(probe, LOCK_EX | LOCK_NB), 0);
  close(probe);
  // The killed store's new file went with the next change.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("lkw_data.dat.new-")) << entry.path();
}

}  // namespace
}  // namespace flow_test
