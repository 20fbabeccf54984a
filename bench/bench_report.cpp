// The whole "linkwright --report" process for 61 settings (-30 to 30 in
// steps of 1) on the 5-inch-gauge sample engine, as a script runs it: start,
// read the record file, compute, print the table (to /dev/null), end. The
// time is the wall time of the process; the median is over repetitions.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "records/engine_record.h"
#include "examples/sample_engines.h"

extern char** environ;

namespace {

// A scratch folder holding the record file, removed afterwards.
class ReportFolder {
 public:
  ReportFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lw_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    EngineRecord r;
    set_record_name(r, "Gauge5inch");
    r.gear = sample_engines::five_inch_gauge();
    const RecordBytes bytes = encode_record(r);
    std::ofstream(path_ / "lkw_data.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~ReportFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs the program in folder with args, its output to /dev/null; returns
// its exit status (-1 when it could not be run).
int run(const std::filesystem::path& folder, std::vector<std::string> args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void report(benchmark::State& state, std::vector<std::string> options) {
  ReportFolder folder;
  std::vector<std::string> args{LW_LINKWRIGHT_BINARY, "--report", "Gaug", "--angles", "-30:30:1"};
  args.insert(args.end(), options.begin(), options.end());
  for (auto _ : state) {
    if (run(folder.path(), args) != 0) {
      state.SkipWithError("linkwright --report did not end with status 0");
      break;
    }
  }
}

void BM_ReportProcess61(benchmark::State& state) { report(state, {}); }
BENCHMARK(BM_ReportProcess61)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

void BM_ReportProcess61Csv(benchmark::State& state) { report(state, {"--csv"}); }
BENCHMARK(BM_ReportProcess61Csv)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

}  // namespace
