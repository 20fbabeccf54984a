#include "records/record_file_state.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "records/answer_readers.h"
#include "records/record_io.h"
#include "platform/console.h"
#include "platform/program_end.h"

using file_access::FileHandle;
using record_io::read_failed_text;

namespace {

constexpr const char* open_failed_text = "Failed to open 'Data' file:";
constexpr const char* create_question_text = "Create empty file ?";
constexpr const char* create_failed_text = "Failed to create empty file";
constexpr const char* odd_file_format =
    "The 'Data' file %s is %s, not a regular file: it cannot hold engine records\n";
constexpr const char* large_file_format = "The 'Data' file %s %s: it is left as it is\n";

// A folder, a pipe or a device under the record file's name would hang the
// program, or feed it without end: it is refused before anything is read.
void refuse_unless_regular(const char* data_file_name, mode_t mode) {
  if (S_ISREG(mode)) return;
  end_after_stdout_text(1, odd_file_format, data_file_name, kind_of_file(mode));
}

void refuse_if_too_large(const char* data_file_name, const struct stat& info) {
  if (const std::optional<std::string> fault = record_file_size_fault(info.st_size))
    end_after_stdout_text(1, large_file_format, data_file_name, fault->c_str());
}

// The file just opened as fd becomes the record file, once it is seen to
// be one the program takes.
void take_opened_file(RecordFileState& records, const char* data_file_name, int fd) {
  FileHandle file(fd);
  struct stat info{};
  if (file_access::stat_file(fd, info) != 0) end_after_stderr_report(1, read_failed_text);
  refuse_unless_regular(data_file_name, info.st_mode);
  refuse_if_too_large(data_file_name, info);
  records.record_file = std::move(file);
  records.listed = false;
  file_access::protect_path(file_access::resolved_target(data_file_name));
}

}  // namespace

const char* kind_of_file(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

void open_record_file(RecordFileState& records, const char* data_file_name) {
  if (data_file_name == nullptr) data_file_name = "";
  close_record(records);  // a second opening must not leak the first handle

  struct stat info{};
  if (stat(data_file_name, &info) == 0) refuse_unless_regular(data_file_name, info.st_mode);
  // Not blocking: should a pipe take the name after the look above, the
  // opening still returns, and the check below refuses it.
  const int fd = file_access::open_file(data_file_name, O_RDWR | O_NONBLOCK);
  if (fd >= 0) {
    take_opened_file(records, data_file_name, fd);
    return;
  }

  console_error_report(open_failed_text);
  console_printf("%s", create_question_text);
  if (read_valid_answer("yYnN") != 'Y') end_program(1);

  // Only where nothing stands under the name: a file that exists but could
  // not be opened for update (or a link to nowhere) is never truncated.
  const int created = file_access::open_file(data_file_name, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (created < 0) end_after_stderr_report(1, create_failed_text);
  FileHandle file(created);
  // The new name must survive a power cut with the file.
  if (file_access::sync_folder(file_access::folder_of(data_file_name)) != 0)
    end_after_stderr_report(1, create_failed_text);
  records.record_file = std::move(file);
  records.listed = false;
  file_access::protect_path(file_access::resolved_target(data_file_name));
}

void ensure_record_file_open(RecordFileState& records, const char* data_file_name) {
  if (!records.record_file.is_open()) open_record_file(records, data_file_name);
}

void reopen_record_file(RecordFileState& records, const char* data_file_name) {
  if (data_file_name == nullptr) data_file_name = "";
  const int fd = file_access::open_file(data_file_name, O_RDWR | O_NONBLOCK);
  if (fd < 0) end_after_stderr_report(1, read_failed_text);
  // The file open until now is given up unread: nothing was written through it.
  const bool was_listed = records.listed;
  take_opened_file(records, data_file_name, fd);
  records.listed = was_listed;
}

std::optional<int64_t> expected_named(const RecordFileState& records, const std::string& name) {
  if (!records.listed) return std::nullopt;
  return std::count(records.record_names.begin(), records.record_names.end(), name);
}

std::optional<std::string> record_file_size_fault(int64_t size) {
  if (size <= max_record_file_bytes) return std::nullopt;
  char text[160];
  std::snprintf(text, sizeof text, "is %lld bytes long, more than the %lld bytes (%lld records) the program takes",
                static_cast<long long>(size), static_cast<long long>(max_record_file_bytes),
                static_cast<long long>(max_record_count));
  return std::string(text);
}

void close_record(RecordFileState& records) {
  records.record_file.close();  // nothing was written through it: nothing to lose
  records.listed = false;
  file_access::protect_path("");
}
