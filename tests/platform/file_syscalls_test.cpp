// Below the file seam: the program itself run under the system-call tracer
// strace, which sees the calls that reach the kernel (the seam's own trace
// counts an operation whether or not its system call is made) and can make
// one of them fail as a failing disk or a refusing file system would.
//
// Each run stores a new engine through the headless program in a folder of
// its own: the sample record file, kept private (0600), Gauge5inch loaded
// and saved under a new name, so that the change appends a record; then a
// sweep writes results.txt, and Quit.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

const fs::path program = fs::path(LW_BINARY_DIR) / "src/flow/linkwright";
const fs::path samples = fs::path(LW_SOURCE_DIR) / "examples/lkw_data.dat";
constexpr size_t record_size = 178;
constexpr mode_t record_mode = 0600;
// Gauge5inch, no modifications, saved under the NEW name "Fresh", 15
// degrees, a key after the die deflection, Quit.
const std::string store_keys = "Gaug\rYNYYFresh\r15\r 6";
const char* const traced = "/^(open|openat|creat|write|fsync|fdatasync|rename|renameat2?|fchmod|fchown)$";

// One line of the trace: `PID name(arguments) = result ...`.
struct Call {
  std::string name;
  std::string args;
  long result = 0;
  bool injected = false;

  // The file of the first descriptor, as strace -y prints it: 4</a/b>.
  std::string fd_path() const {
    const size_t open = args.find('<');
    const size_t close = args.find('>', open);
    return open == std::string::npos || close == std::string::npos ? "" : args.substr(open + 1, close - open - 1);
  }
  // The file names among the arguments, in order.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] != '"') continue;
      std::string text;
      for (++i; i < args.size() && args[i] != '"'; ++i) {
        if (args[i] == '\\') ++i;
        text += args[i];
      }
      found.push_back(text);
    }
    return found;
  }
  // The mode an opening that creates its file gives it.
  std::optional<mode_t> creation_mode() const {
    if (args.find("O_CREAT") == std::string::npos) return std::nullopt;
    return static_cast<mode_t>(std::stoul(args.substr(args.rfind(", ") + 2), nullptr, 8));
  }
};

std::vector<Call> parse_trace(const std::string& text) {
  std::vector<Call> calls;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    const size_t paren = line.find('(', space);
    const size_t equals = line.rfind(") = ");
    if (space == std::string::npos || paren == std::string::npos || equals == std::string::npos || equals < paren)
      continue;  // a signal, an exit, a call cut by another thread's
    Call c;
    c.name = line.substr(line.find_first_not_of(' ', space), paren - line.find_first_not_of(' ', space));
    c.args = line.substr(paren + 1, equals - paren - 1);
    c.result = std::stol(line.substr(equals + 4));
    c.injected = line.find("(INJECTED)") != std::string::npos;
    calls.push_back(c);
  }
  return calls;
}

struct TracedRun {
  int status = -1;
  std::string out;  // standard output and standard error
  std::vector<Call> calls;
};

bool strace_can_trace() { return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0; }

class FileSyscalls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!strace_can_trace())
      GTEST_SKIP() << "strace is missing or may not trace here (scripts/setup.sh installs it)";
  }

  // A folder of its own holding the private sample record file.
  fs::path fresh_folder(const std::string& name) {
    const fs::path folder = fs::canonical(dir.path()) / name;
    fs::create_directory(folder);
    write_file(folder / "lkw_data.dat", read_file(samples));
    fs::permissions(folder / "lkw_data.dat", static_cast<fs::perms>(record_mode));
    return folder;
  }

  // The store in folder under strace, with inject ("fsync:error=EIO:when=1")
  // made to fail if given. The trace and the output lie beside the folder.
  TracedRun run(const fs::path& folder, const std::string& inject = "") {
    const fs::path trace = folder.string() + ".trace";
    const fs::path out = folder.string() + ".out";
    const fs::path keys = folder.string() + ".keys";
    write_file(keys, store_keys);
    // LeakSanitizer cannot work under a tracer; the program's untraced runs
    // in the other tests look for leaks.
    const std::string command = "cd '" + folder.string() +
                                "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
                                "timeout -k 5 120 strace -f -qq -y -s 0 -o '" +
                                trace.string() + "' -e trace='" + traced + "'" +
                                (inject.empty() ? "" : " -e inject=" + inject) + " '" + program.string() +
                                "' --headless --keys - < '" + keys.string() + "' > '" + out.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    TracedRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file(out);
    r.calls = parse_trace(read_file(trace));
    return r;
  }

  test_support::TempDir dir;
};

// A name as the program gave it, made absolute against its folder.
std::string in_folder(const fs::path& folder, const std::string& name) {
  return name.starts_with("/") ? name : (folder / name).string();
}

// Where the new record file takes the name: the first rename to it.
size_t rename_to_record_file(const std::vector<Call>& calls, const fs::path& folder) {
  for (size_t i = 0; i < calls.size(); ++i) {
    const std::vector<std::string> names = calls[i].names();
    if (calls[i].name.starts_with("rename") && names.size() == 2 &&
        in_folder(folder, names[1]) == (folder / "lkw_data.dat").string())
      return i;
  }
  return calls.size();
}

// The index among the fsync calls (from 1, as strace counts for when=) of
// the first one of this file or folder from the call at `from` on; 0: none.
int fsync_number(const std::vector<Call>& calls, const std::string& path, size_t from) {
  int number = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].name != "fsync") continue;
    ++number;
    if (i >= from && calls[i].fd_path() == path) return number;
  }
  return 0;
}

// The index among the calls of this name (from 1) of the first one on a
// descriptor of a file whose name starts with prefix; 0: none.
int call_number(const std::vector<Call>& calls, const std::string& name, const std::string& prefix) {
  int number = 0;
  for (const Call& c : calls) {
    if (c.name != name) continue;
    ++number;
    if (c.fd_path().starts_with(prefix)) return number;
  }
  return 0;
}

// What a run did, for failure messages: its calls on the test's files only.
std::string describe(const TracedRun& r) {
  const std::string here = fs::canonical(fs::current_path()).string();
  std::string text = "status " + std::to_string(r.status) + "\n--- output:\n" + r.out + "\n--- calls:\n";
  for (const Call& c : r.calls)
    if (c.args.find(here + "/") != std::string::npos)
      text += c.name + "(" + c.args + ") = " + std::to_string(c.result) + (c.injected ? " (injected)" : "") + "\n";
  return text;
}

// The new record file is made no more open than the old one, written,
// flushed by fsync after its last write and before it takes the name; the
// folder is flushed after the rename. Every file the program makes is no
// more open than the record file.
TEST_F(FileSyscalls, TheNewFileIsOnTheDiskBeforeTheRenameAndItsFolderAfter) {
  const fs::path folder = fresh_folder("store");
  const TracedRun r = run(folder);
  ASSERT_EQ(r.status, 0) << describe(r);
  EXPECT_EQ(read_file(folder / "lkw_data.dat").size(), read_file(samples).size() + record_size);

  const std::vector<Call>& calls = r.calls;
  const size_t renamed = rename_to_record_file(calls, folder);
  ASSERT_LT(renamed, calls.size()) << describe(r);
  const std::string new_file = in_folder(folder, calls[renamed].names()[0]);

  size_t created = calls.size(), last_write = calls.size(), synced = calls.size(), folder_synced = calls.size();
  for (size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    if (c.creation_mode()) {
      EXPECT_EQ(*c.creation_mode() & ~record_mode, 0u) << "made more open than the record file: " << c.args;
      if (in_folder(folder, c.names()[0]) == new_file) created = i;
    }
    if (c.name == "fchmod") {
      EXPECT_EQ(std::stoul(c.args.substr(c.args.rfind(", ") + 2), nullptr, 8), record_mode);
    }
    if (c.name == "write" && c.fd_path() == new_file) last_write = i;
    if (c.name == "fsync" && c.fd_path() == new_file && i < renamed) synced = i;
    if (c.name == "fsync" && c.fd_path() == folder.string() && i > renamed && folder_synced == calls.size())
      folder_synced = i;
  }
  ASSERT_LT(created, renamed) << describe(r);
  EXPECT_LT(created, last_write) << describe(r);
  EXPECT_LT(last_write, synced) << "no fsync of the new file after its last write and before the rename\n"
                                << describe(r);
  EXPECT_LT(synced, renamed);
  EXPECT_LT(folder_synced, calls.size()) << "no fsync of the folder after the rename\n" << describe(r);

  for (const char* name : {"lkw_data.dat", "results.txt"}) {
    struct stat info {};
    ASSERT_EQ(stat((folder / name).c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_mode & 07777, record_mode) << name;
  }
}

// A failure injected into one system call of the store: what the program
// reports, and what the record file holds after it.
TEST_F(FileSyscalls, AFailingCallIsReportedAndTheOldFileStandsUnlessTheChangeWasMade) {
  // Which fsync is which, from a run without faults.
  const fs::path plain = fresh_folder("plain");
  const TracedRun first = run(plain);
  ASSERT_EQ(first.status, 0) << describe(first);
  const size_t renamed = rename_to_record_file(first.calls, plain);
  ASSERT_LT(renamed, first.calls.size()) << describe(first);
  const std::string new_file = in_folder(plain, first.calls[renamed].names()[0]);
  const int new_file_sync = fsync_number(first.calls, new_file, 0);
  const int folder_sync = fsync_number(first.calls, plain.string(), renamed);
  ASSERT_GT(new_file_sync, 0) << describe(first);
  ASSERT_GT(folder_sync, new_file_sync) << describe(first);
  // The lock file of the changes, made by the first change in a folder, is
  // given its owner and bits first; those of the new file come after.
  const std::string new_files = (plain / "lkw_data.dat.new-").string();
  const int new_file_chmod = call_number(first.calls, "fchmod", new_files);
  const int new_file_chown = call_number(first.calls, "fchown", new_files);
  ASSERT_GT(new_file_chmod, 0) << describe(first);
  ASSERT_GT(new_file_chown, 0) << describe(first);

  struct Case {
    const char* what;
    std::string inject;
    bool folder_call;  // the injected call is the folder's fsync (else the new file's, if an fsync)
    int status;
    bool changed;
    const char* message;
  };
  const auto fsync_at = [](int n, const char* error) {
    return "fsync:error=" + std::string(error) + ":when=" + std::to_string(n);
  };
  const Case cases[] = {
      {"the new file cannot be flushed", fsync_at(new_file_sync, "EIO"), false, 1, false,
       "Failed to write 'Data' file: Input/output error\n"},
      {"the new file has nothing to flush", fsync_at(new_file_sync, "EINVAL"), false, 0, true, "Record stored\n"},
      {"the folder cannot be flushed after the rename", fsync_at(folder_sync, "EIO"), true, 0, true,
       "The 'Data' file was changed, but the change may not be on the disk: Input/output error\n"},
      {"the permission bits are refused", "fchmod:error=EPERM:when=" + std::to_string(new_file_chmod), false, 1,
       false, "Failed to read 'Data' file for appending: Operation not permitted\n"},
      {"the owner may not be kept", "fchown:error=EPERM:when=" + std::to_string(new_file_chown), false, 0, true,
       "The 'Data' file's owner could not be kept, it now belongs to this user: Operation not permitted\n"},
  };
  const std::string before = read_file(samples);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = fresh_folder("run" + std::to_string(++n));
    const TracedRun r = run(folder, c.inject);
    EXPECT_EQ(r.status, c.status) << describe(r);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << describe(r);

    // The fault hit the call meant.
    std::vector<const Call*> injected;
    for (const Call& call : r.calls)
      if (call.injected) injected.push_back(&call);
    ASSERT_EQ(injected.size(), 1u) << describe(r);
    if (injected[0]->name == "fsync") {
      const std::string path = injected[0]->fd_path();
      if (c.folder_call)
        EXPECT_EQ(path, folder.string());
      else
        EXPECT_TRUE(path.starts_with((folder / "lkw_data.dat.new-").string())) << path;
    }

    const std::string now = read_file(folder / "lkw_data.dat");
    if (c.changed) {
      EXPECT_EQ(now.size(), before.size() + record_size);
      EXPECT_EQ(now.substr(0, before.size()), before);
      EXPECT_NE(r.out.find("Record stored\n"), std::string::npos) << describe(r);
    } else {
      EXPECT_EQ(now, before);
      EXPECT_EQ(r.out.find("Record stored"), std::string::npos) << describe(r);
      // Nothing else left in the folder but the lock file of the changes:
      // the new file went again.
      std::vector<std::string> left;
      for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
      std::sort(left.begin(), left.end());
      EXPECT_EQ(left, (std::vector<std::string>{"lkw_data.dat", "lkw_data.dat.lock"}));
    }
    struct stat info {};
    ASSERT_EQ(stat((folder / "lkw_data.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, record_mode);
  }
}

}  // namespace
