// Whole-record reading and all-or-nothing writing shared by the operations
// of the record file. A scan reads only whole records: a trailing fragment
// shorter than a record (a damaged file) ends every scan and is never taken
// for one. Every change of a file is made by replacing it whole (see
// platform/file_access.h), so a failure or a crash at any point leaves the
// file either as it was or as intended.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "records/engine_record.h"
#include "platform/file_access.h"

namespace record_io {

// The error reports every operation of the record file may end with.
constexpr const char* read_failed_text = "Failed to read 'Data' file";
constexpr const char* write_failed_text = "Failed to write 'Data' file";

// Reads the whole records of a file one after another from its start, in
// large pieces.
class RecordScanner {
 public:
  explicit RecordScanner(int fd);
  // The next whole record; false at the end, at a fragment, or after a
  // read failure (then failed() and error() tell).
  bool next(RecordBytes& bytes);
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }
  // After the end: the bytes after the last whole record.
  const std::string& fragment() const { return fragment_; }

 private:
  bool fill();
  int fd_;
  std::string buffer_;
  size_t at_ = 0;
  int64_t offset_ = 0;
  bool end_ = false;
  int error_ = 0;
  std::string fragment_;
};

// A scan that could not read its file ends the program: the error report
// of "Failed to read 'Data' file" with the reason, status 1. (Every failure
// of the record file ends the program through platform/program_end.h: a
// plain message as a line on stdout, or an error report on stderr.)
void check_read(const RecordScanner& scan);

// The name of an encoded record as record_name reads it.
std::string name_of(const RecordBytes& bytes);

// A name as it would stand in a record (at most 29 characters).
std::string stored_form(const char* name);

// The first record whose name is exactly name, how many have that name,
// the number of whole records and the size of a fragment after them.
struct Search {
  int64_t index = -1;  // -1: none of that name
  RecordBytes bytes{};
  int64_t named = 0;
  int64_t whole_records = 0;
  size_t fragment_size = 0;
};
Search find_record_named(int fd, const std::string& name);

// The lock of the record file's changes (file_access.h), taken before a
// change reads the file and held until its replacement is done, beside the
// file the name finally stands for (so every link to one file shares one
// lock), made like the record file open as record_file. A lock file that
// cannot be opened or made ends the program before anything is written:
// the error report of "Failed to lock 'Data' file" with the reason,
// status 1. Empty when this program may only read its files (the page's
// second tab): the change is not to be made.
constexpr const char* lock_failed_text = "Failed to lock 'Data' file";
std::optional<file_access::FileHandle> lock_record_changes(const file_access::FileHandle& record_file,
                                                           const char* data_file_name);
// What a change says when it may not be made here (after its own first
// words, such as "Record not stored").
constexpr const char* read_only_text = " - another tab of this browser holds the engines: this one only reads them";

// Replaces the record file (the file its name finally stands for, so a link
// stays a link) with what writer gives, keeping the file's permission bits
// and, where the system allows, its owner and group, and makes the new file
// the open record file: record_file, open on the old file until then. A
// failure ends the program with status 1: a new file that cannot be made
// with create_failed_text and the reason when given (on stdout), every
// other failure with the error report of "Failed to write 'Data' file", a
// writer's read failure with that of "Failed to read 'Data' file". The old
// file stands as it was after any failure. An owner that cannot be kept,
// and a folder that cannot be flushed after the change, are error reports
// that say the change was made; the program goes on.
void replace_record_file(file_access::FileHandle& record_file, const char* data_file_name,
                         const file_access::ContentWriter& writer, const char* create_failed_text);

// Copies the whole records of the file fd to the sink, each as
// transform makes it (transform returns false to leave a record out), and
// checks that the sink took exactly expected records; false otherwise (a
// read failure with errno set, a count that differs with EIO). The bytes
// after the last whole record go to fragment when given.
bool copy_records(int fd, file_access::ContentSink& sink, int64_t expected,
                  const std::function<bool(int64_t index, RecordBytes& bytes)>& transform,
                  std::string* fragment = nullptr);

}  // namespace record_io
