// Helpers shared by the test programs: scripted runs through the headless
// backend and temporary working folders.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/console.h"
#include "platform/headless.h"
#include "platform/program_end.h"

namespace test_support {

// Runs body; returns the status it ended the program with, or -1 when it
// returned normally.
inline int run_to_end(const std::function<void()>& body) {
  try {
    body();
    return -1;
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

// A fresh headless backend with these keys and an empty console transcript.
inline HeadlessBackend& start_headless(const std::string& keys = "") {
  HeadlessBackend& h = use_headless(HeadlessOptions{keys, ""});
  console_reset_transcript();
  return h;
}

// A new empty folder that is the current directory for the object's life.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lw_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace test_support
