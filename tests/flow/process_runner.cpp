/*
 * Runs a program as a child whose standard streams are files in a temporary folder, and collects
 * the result when it ends. start_process prepares the paths, arguments and environment, forks, and
 * returns a RunningProcess that owns both the child and the folder. wait polls until the child
 * ends or its time is up, reads the output files, and only then lets discard remove the folder.
 * With files in place of pipes, a child that prints a great deal cannot block while nobody is
 * reading.
 */
#include "flow/process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

extern char** environ;

namespace flow_test {

namespace {

// A file that cannot be opened reads as an empty string, as when the child stopped before making
// it.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path make_io_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lw_proc_XXXXXX").string();
  // mkdtemp writes the folder's real name over the six X's, so it needs a string it may change.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder for a child's files");
  return pattern;
}

std::string_view env_name(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// The child's environment, made before the fork: after it only
// async-signal-safe calls may run, and setenv is not one.
std::vector<std::string> child_environment(const ProcessOptions& options) {
  std::vector<std::string> env;
  // Names to be set are dropped from the inherited list too, so none appears twice. A name both
  // unset and set ends up set, as set_env is added afterwards.
  auto overridden = [&](std::string_view name) {
    for (const std::string& u : options.unset_env)
      if (name == u) return true;
    for (const std::string& s : options.set_env)
      if (name == env_name(s)) return true;
    return false;
  };
  for (char** e = environ; *e != nullptr; ++e)
    if (!overridden(env_name(*e))) env.emplace_back(*e);
  for (const std::string& s : options.set_env) env.push_back(s);
  return env;
}

// The pointers lead into texts, which must outlive them and stay unchanged; execve needs the null
// at the end.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

std::filesystem::path linkwright_binary() { return std::filesystem::path(LW_BINARY_DIR) / "src/flow/linkwright"; }

std::optional<std::filesystem::path> find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    // "/a:/b" gives "/a" and leaves "/b"; with no colon left, rest becomes empty and the loop ends
    // after this folder.
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (dir.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

RunningProcess::RunningProcess(RunningProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), io_dir_(std::move(other.io_dir_)) {
  // A moved-from path has no guaranteed value; emptied, it keeps the other object's discard from
  // removing the folder.
  other.io_dir_.clear();
}

RunningProcess& RunningProcess::operator=(RunningProcess&& other) noexcept {
  if (this != &other) {
    // The child and folder held so far go first, or nothing would own them any more.
    discard();
    pid_ = std::exchange(other.pid_, -1);
    io_dir_ = std::move(other.io_dir_);
    other.io_dir_.clear();
  }
  return *this;
}

RunningProcess::~RunningProcess() { discard(); }

// Safe to call twice: wait ends with it and the destructor calls it again, finding no pid and no
// folder. The child is reaped before its folder is removed.
void RunningProcess::discard() {
  if (pid_ > 0) {
    kill(-pid_, SIGKILL);  // the child's session, helpers it started included
    kill(pid_, SIGKILL);   // in case it had not yet made its own session
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  if (!io_dir_.empty()) {
    // The destructor comes through here, so a failed removal must not throw.
    std::error_code ec;
    std::filesystem::remove_all(io_dir_, ec);
    io_dir_.clear();
  }
}

bool RunningProcess::still_running() const {
  if (pid_ <= 0) return false;
  // Zeroed because waitid reports a child still running by success with si_pid at 0.
  siginfo_t info{};
  // WNOWAIT leaves an ended child to be collected by wait().
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

RunningProcess start_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                             const ProcessOptions& options) {
  RunningProcess running;
  // Owned from the start, so the folder is removed if a later step throws.
  running.io_dir_ = make_io_dir();
  const std::string in_path =
      options.stdin_bytes.empty() ? std::string("/dev/null") : (running.io_dir_ / "stdin.bin").string();
  const std::string out_path = (running.io_dir_ / "stdout.txt").string();
  const std::string err_path = (running.io_dir_ / "stderr.txt").string();
  if (!options.stdin_bytes.empty()) {
    // The stream closes at the end of this block, so the input is fully written before the child
    // opens it.
    std::ofstream in(in_path, std::ios::binary);
    in << options.stdin_bytes;
  }

  const std::string binary = program.string();
  std::vector<std::string> argv_text{binary};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv = pointers(argv_text);
  std::vector<std::string> env_text = child_environment(options);
  std::vector<char*> envp = pointers(env_text);
  const std::string dir = options.working_dir.string();

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // In the child: only async-signal-safe calls, then exec.
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 126 and 127 reach the caller as ordinary exit statuses: 126 for a failed set-up, 127 when
    // execve could not start the program.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Makes the child's pid its process group's id as well, which kill(-pid_) depends on.
    setsid();
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  running.pid_ = pid;
  return running;
}

ProcessResult RunningProcess::wait(int timeout_seconds) {
  ProcessResult result;
  if (pid_ <= 0) return result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (done < 0) {
      // Marks that there is no status to decode, so result keeps its defaults.
      status = -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid_, SIGKILL);
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The child is reaped and its number may be given to another process, so discard must not find
  // it and kill it.
  pid_ = -1;
  if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (status != -1 && WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = slurp(io_dir_ / "stdout.txt");
  result.err = slurp(io_dir_ / "stderr.txt");
  discard();
  return result;
}

ProcessResult run_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const ProcessOptions& options) {
  RunningProcess running = start_process(program, args, options);
  return running.wait(options.timeout_seconds);
}

}  // namespace flow_test
