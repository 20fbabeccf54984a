// Runs the built linkwright program (or a helper tool) as a separate
// process, the way a user or a script does, and collects what it left
// behind: its exit status and both output streams.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace flow_test {

struct ProcessResult {
  int status = -1;         // exit status; -1 when it did not exit normally
  int signal = 0;          // the signal that ended it, if one did
  bool timed_out = false;  // killed after the time limit
  std::string out;         // standard output
  std::string err;         // standard error
};

struct ProcessOptions {
  std::filesystem::path working_dir;   // the child's current folder (empty: ours)
  std::string stdin_bytes;             // standard input (empty: /dev/null)
  std::vector<std::string> unset_env;  // variables removed for the child
  std::vector<std::string> set_env;    // "NAME=value" set for the child
  int timeout_seconds = 120;
};

// The program under test, as built beside these tests.
std::filesystem::path linkwright_binary();
// A program found on PATH, or nothing.
std::optional<std::filesystem::path> find_on_path(const std::string& name);

// A started child. It has a session of its own (no controlling terminal,
// as in a script or CI); if it is still running when this object goes, it
// is killed with its whole session, so a failed test never leaves it behind.
class RunningProcess {
 public:
  RunningProcess() = default;
  RunningProcess(RunningProcess&& other) noexcept;
  RunningProcess& operator=(RunningProcess&& other) noexcept;
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;
  ~RunningProcess();

  bool started() const { return pid_ > 0; }
  // True while the child has not ended (it is not reaped by asking).
  bool still_running() const;
  // Waits for the end, killing the child after timeout_seconds.
  ProcessResult wait(int timeout_seconds);

 private:
  friend RunningProcess start_process(const std::filesystem::path&, const std::vector<std::string>&,
                                      const ProcessOptions&);
  void discard();

  int pid_ = -1;
  std::filesystem::path io_dir_;  // holds the child's stdin and output files
};

RunningProcess start_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                             const ProcessOptions& options);
ProcessResult run_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const ProcessOptions& options);

inline RunningProcess start_linkwright(const std::vector<std::string>& args, const ProcessOptions& options) {
  return start_process(linkwright_binary(), args, options);
}
inline ProcessResult run_linkwright(const std::vector<std::string>& args, const ProcessOptions& options) {
  return run_process(linkwright_binary(), args, options);
}

}  // namespace flow_test
