/*
 * Reads the record file in whole records and changes it by putting a new file in its place.
 * RecordScanner is the base of both the search and the copy: next hands out records from a buffer
 * that fill tops up from the file. The scanner only remembers a read failure, and its caller
 * decides what follows: find_record_named ends the program through check_read, while copy_records
 * returns false with errno set. A replacement swaps the caller's open handle for one on the new
 * file.
 */
#include "records/record_io.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/console.h"
#include "platform/program_end.h"

using file_access::FileHandle;
using file_access::ReplaceStage;

namespace record_io {

namespace {

constexpr size_t scan_piece = 1 << 16;  // bytes read at a time

constexpr const char* owner_not_kept_text = "The 'Data' file's owner could not be kept, it now belongs to this user";
constexpr const char* not_durable_text = "The 'Data' file was changed, but the change may not be on the disk";

// The new file could not be made: the operation's own message if it has
// one, else the write failure, with its reason either way.
[[noreturn]] void creation_failed(const char* create_failed_text, int error) {
  if (create_failed_text != nullptr) end_after_stdout_text(1, "%s: %s\n", create_failed_text, std::strerror(error));
  end_after_stderr_report(1, write_failed_text, error);
}

}  // namespace

RecordScanner::RecordScanner(int fd) : fd_(fd) {}

// False means either the end of the file or a failure; next tells them apart through failed().
bool RecordScanner::fill() {
  // Keeps the unread bytes and adds the next piece after them.
  buffer_.erase(0, at_);
  at_ = 0;
  const size_t had = buffer_.size();
  buffer_.resize(had + scan_piece);
  const ssize_t n = file_access::read_at(fd_, buffer_.data() + had, scan_piece, offset_);
  if (n < 0) {
    // failed() tests for a nonzero error, so a failure recorded as 0 would pass for a normal end
    // of the file.
    error_ = errno != 0 ? errno : EIO;
    buffer_.resize(had);
    return false;
  }
  // A read may give fewer bytes than asked for. The string is cut to what arrived, and the loop in
  // next calls again until a record is complete. Only a read of 0 bytes marks the end.
  buffer_.resize(had + static_cast<size_t>(n));
  offset_ += n;
  if (n == 0) end_ = true;
  return n > 0;
}

bool RecordScanner::next(RecordBytes& bytes) {
  if (failed()) return false;
  while (buffer_.size() - at_ < record_size) {
    if (end_ || !fill()) {
      if (!failed()) fragment_ = buffer_.substr(at_);
      return false;
    }
  }
  std::memcpy(bytes.data(), buffer_.data() + at_, record_size);
  at_ += record_size;
  return true;
}

void check_read(const RecordScanner& scan) {
  if (scan.failed()) end_after_stderr_report(1, read_failed_text, scan.error());
}

std::string name_of(const RecordBytes& bytes) {
  EngineRecord record;
  std::memcpy(record.name.data(), bytes.data(), engine_name_size);
  return record_name(record);
}

// Writing the name into a record and reading it back puts it through the same shortening as a
// stored name, so the result can be compared with what name_of gives.
std::string stored_form(const char* name) {
  EngineRecord record;
  set_record_name(record, name);
  return record_name(record);
}

// Reads to the end even after a match, because the counts cover the whole file. With the names A,
// B, B and a search for B, index is 1, named is 2 and whole_records is 3.
Search find_record_named(int fd, const std::string& name) {
  Search found;
  RecordScanner scan(fd);
  RecordBytes bytes;
  while (scan.next(bytes)) {
    if (name_of(bytes) == name) {
      if (found.index < 0) {
        found.index = found.whole_records;
        found.bytes = bytes;
      }
      ++found.named;
    }
    ++found.whole_records;
  }
  check_read(scan);
  found.fragment_size = scan.fragment().size();
  return found;
}

// The index given to transform is the position in the old file, so it also advances past records
// left out.
bool copy_records(int fd, file_access::ContentSink& sink, int64_t expected,
                  const std::function<bool(int64_t index, RecordBytes& bytes)>& transform,
                  std::string* fragment) {
  RecordScanner scan(fd);
  RecordBytes bytes;
  int64_t index = 0;
  int64_t copied = 0;
  for (; scan.next(bytes); ++index) {
    if (!transform(index, bytes)) continue;
    if (!sink.write(bytes.data(), bytes.size())) return false;
    ++copied;
  }
  if (scan.failed()) {
    // Set again from the scanner, since calls made after the failed read may have changed errno.
    errno = scan.error();
    return false;
  }
  if (fragment != nullptr) *fragment = scan.fragment();
  // The copy must hold exactly the records intended before it may take the
  // old file's place.
  if (copied != expected) {
    errno = EIO;
    return false;
  }
  return true;
}

std::optional<FileHandle> lock_record_changes(const FileHandle& record_file, const char* data_file_name) {
  const std::string target = file_access::resolved_target(data_file_name != nullptr ? data_file_name : "");
  if (target.empty()) end_after_stderr_report(1, lock_failed_text, errno);
  struct stat info{};
  if (file_access::stat_file(record_file.fd(), info) != 0) end_after_stderr_report(1, read_failed_text, errno);
  file_access::ChangeLock lock = file_access::lock_changes(target, info.st_mode & 07777, info.st_uid, info.st_gid);
  switch (lock.stage) {
    case file_access::LockStage::held: return std::move(lock.file);
    case file_access::LockStage::read_only: return std::nullopt;
    case file_access::LockStage::failed: break;
  }
  end_after_stderr_report(1, lock_failed_text, lock.error);
}

void replace_record_file(FileHandle& current, const char* data_file_name,
                         const file_access::ContentWriter& writer, const char* create_failed_text) {
  // The new file takes the place of the file the name stands for: through
  // a link, the link's target, so the link stays.
  const std::string target = file_access::resolved_target(data_file_name);
  if (target.empty()) creation_failed(create_failed_text, errno);

  struct stat info{};
  if (file_access::stat_file(current.fd(), info) != 0) end_after_stderr_report(1, read_failed_text, errno);
  file_access::ReplaceOptions options;
  options.set_mode = true;
  // Keeps the permission bits and drops the file type: 0100644 becomes 0644.
  options.mode = info.st_mode & 07777;
  options.owner = info.st_uid;
  options.group = info.st_gid;
  options.keep_open = true;
  options.replaces_protected = true;

  file_access::ReplaceResult result = file_access::replace_file(target, writer, options);
  // The cases without a break end in calls that do not return. Only done and folder_sync go on, as
  // the new file is in place in both.
  switch (result.stage) {
    case ReplaceStage::create: creation_failed(create_failed_text, result.error);
    case ReplaceStage::source: end_after_stderr_report(1, read_failed_text, result.error);
    case ReplaceStage::write:
    case ReplaceStage::check:
    case ReplaceStage::rename: end_after_stderr_report(1, write_failed_text, result.error);
    case ReplaceStage::done:
    case ReplaceStage::folder_sync: break;
  }
  // The old handle reads a file that is no longer under the name.
  current.close();
  current = std::move(result.file);
  file_access::protect_path(target);
  // Neither ends the program: the change is in the file.
  if (result.owner_error != 0) {
    errno = result.owner_error;
    console_error_report(owner_not_kept_text);
  }
  if (result.stage == ReplaceStage::folder_sync) {
    errno = result.error;
    console_error_report(not_durable_text);
  }
}

}  // namespace record_io
