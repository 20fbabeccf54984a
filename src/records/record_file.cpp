#include "records/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "records/answer_readers.h"
#include "records/record_deletion.h"
#include "records/record_io.h"
#include "platform/console.h"
#include "platform/program_end.h"

using namespace record_io;
using file_access::FileHandle;

EngineRecord current_record{};
const EngineRecord empty_record{};
RecordFileState record_state;

namespace {

constexpr const char* open_failed_text = "Failed to open 'Data' file:";
constexpr const char* create_question_text = "Create empty file ?";
constexpr const char* create_failed_text = "Failed to create empty file";
constexpr const char* append_failed_text = "Failed to read 'Data' file for appending";
constexpr const char* creating_text = "Creating new (empty) record";
constexpr const char* not_found_text = "Record not found - storing new record ";
constexpr const char* stored_text = "Record stored";
constexpr const char* odd_file_format =
    "The 'Data' file %s is %s, not a regular file: it cannot hold engine records\n";

constexpr size_t prefix_length = 4;        // characters that select a record on loading
constexpr size_t compared_name_length = 10;  // characters that order the listing

const char* or_empty(const char* text) { return text != nullptr ? text : ""; }

// Agreement in the first four characters, a terminator taking part: the
// stored name is read from its bytes, which always hold more than four.
bool prefix_matches(const char* stored_name, const char* name) {
  for (size_t i = 0; i < prefix_length; ++i) {
    const auto stored = static_cast<unsigned char>(stored_name[i]);
    const auto wanted = static_cast<unsigned char>(name[i]);
    if (stored != wanted) return false;
    if (wanted == '\0') return true;
  }
  return true;
}

void ensure_open(const char* data_file_name) {
  if (!record_state.record_file.is_open()) open_record_file(data_file_name);
}

int record_fd() { return record_state.record_file.fd(); }

const char* kind_of_file(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

// A folder, a pipe or a device under the record file's name would hang the
// program, or feed it without end: it is refused before anything is read.
void refuse_unless_regular(const char* data_file_name, mode_t mode) {
  if (S_ISREG(mode)) return;
  end_after_stdout_text(1, odd_file_format, data_file_name, kind_of_file(mode));
}

}  // namespace

void open_record_file(const char* data_file_name) {
  data_file_name = or_empty(data_file_name);
  close_record();  // a second opening must not leak the first handle

  struct stat info{};
  if (stat(data_file_name, &info) == 0) refuse_unless_regular(data_file_name, info.st_mode);
  // Not blocking: should a pipe take the name after the look above, the
  // opening still returns, and the check below refuses it.
  const int fd = file_access::open_file(data_file_name, O_RDWR | O_NONBLOCK);
  if (fd >= 0) {
    FileHandle file(fd);
    if (file_access::stat_file(fd, info) != 0) end_after_stderr_report(1, read_failed_text);
    refuse_unless_regular(data_file_name, info.st_mode);
    record_state.record_file = std::move(file);
    file_access::protect_path(file_access::resolved_target(data_file_name));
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
  record_state.record_file = std::move(file);
  file_access::protect_path(file_access::resolved_target(data_file_name));
}

int compare_names(const char* a, const char* b) {
  a = or_empty(a);
  b = or_empty(b);
  for (size_t i = 0; i < compared_name_length; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == '\0') return 0;
  }
  return 0;
}

RecordCount list_records() {
  std::vector<std::string>& names = record_state.record_names;
  names.clear();
  if (record_state.record_file.is_open()) {
    RecordScanner scan(record_fd());
    RecordBytes bytes;
    while (scan.next(bytes)) names.push_back(name_of(bytes));
    check_read(scan);
  }
  // Names equal in their first ten characters keep their file order.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return compare_names(a.c_str(), b.c_str()) < 0;
  });
  record_state.record_count = static_cast<RecordCount>(names.size());
  return record_state.record_count;
}

bool load_record(const char* name) {
  name = or_empty(name);
  if (record_state.record_file.is_open()) {
    // The name typed in full, when it is stored, wins over an earlier
    // record that merely shares its first four characters.
    const std::string wanted = stored_form(name);
    std::optional<RecordBytes> by_prefix;
    RecordScanner scan(record_fd());
    RecordBytes bytes;
    while (scan.next(bytes)) {
      if (name_of(bytes) == wanted) {
        current_record = decode_record(bytes);
        return false;
      }
      if (!by_prefix && prefix_matches(reinterpret_cast<const char*>(bytes.data()), name)) by_prefix = bytes;
    }
    check_read(scan);
    if (by_prefix) {
      current_record = decode_record(*by_prefix);
      return false;
    }
  }
  console_printf("%s", creating_text);
  current_record = empty_record;
  set_record_name(current_record, name);
  return true;
}

std::optional<size_t> selected_record(const std::vector<EngineRecord>& records, const char* name) {
  name = or_empty(name);
  const std::string wanted = stored_form(name);
  std::optional<size_t> by_prefix;
  for (size_t i = 0; i < records.size(); ++i) {
    if (record_name(records[i]) == wanted) return i;
    if (!by_prefix && prefix_matches(records[i].name.data(), name)) by_prefix = i;
  }
  return by_prefix;
}

std::optional<std::vector<EngineRecord>> read_stored_records(const char* data_file_name,
                                                             std::string& failure) {
  data_file_name = or_empty(data_file_name);
  // Not blocking, so a pipe under the name cannot hang the reader.
  const int fd = file_access::open_file(data_file_name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    failure = std::string("cannot open ") + data_file_name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  FileHandle file(fd);
  struct stat info{};
  if (file_access::stat_file(fd, info) != 0) {
    failure = std::string("cannot read ") + data_file_name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    failure = std::string(data_file_name) + " is " + kind_of_file(info.st_mode) +
              ", not a regular file: it cannot hold engine records";
    return std::nullopt;
  }
  std::vector<EngineRecord> records;
  RecordScanner scan(fd);
  RecordBytes bytes;
  while (scan.next(bytes)) records.push_back(decode_record(bytes));
  if (scan.failed()) {
    failure = std::string("cannot read ") + data_file_name + ": " + std::strerror(scan.error());
    return std::nullopt;
  }
  return records;
}

std::optional<EngineRecord> find_stored_record(const char* name, const char* data_file_name) {
  ensure_open(or_empty(data_file_name));
  const Search found = find_record_named(record_fd(), stored_form(or_empty(name)));
  if (found.index < 0) return std::nullopt;
  return decode_record(found.bytes);
}

void store_record(const char* name, const char* data_file_name) {
  data_file_name = or_empty(data_file_name);
  ensure_open(data_file_name);
  const Search found = find_record_named(record_fd(), stored_form(or_empty(name)));
  const RecordBytes stored = encode_record(current_record);
  const int source = record_fd();
  if (found.index >= 0) {
    // In its place: every other record, and a damaged tail, as they were.
    replace_record_file(
        data_file_name,
        [&](file_access::ContentSink& sink) {
          auto replace = [&](int64_t index, RecordBytes& bytes) {
            if (index == found.index) bytes = stored;
            return true;
          };
          std::string tail;
          if (!copy_records(source, sink, found.whole_records, replace, &tail)) return false;
          if (tail.size() != found.fragment_size) {
            errno = EIO;
            return false;
          }
          return sink.write(tail.data(), tail.size());
        },
        nullptr);
  } else {
    console_puts(not_found_text);
    // At the end of the whole records: a damaged tail shorter than a record
    // gives its place to the new record, which so lines up with the others.
    replace_record_file(
        data_file_name,
        [&](file_access::ContentSink& sink) {
          auto keep = [](int64_t, RecordBytes&) { return true; };
          return copy_records(source, sink, found.whole_records, keep) &&
                 sink.write(stored.data(), stored.size());
        },
        append_failed_text);
  }
  console_puts(stored_text);
}

void close_record() {
  record_state.record_file.close();  // nothing was written through it: nothing to lose
  file_access::protect_path("");
}

RecordCount record_file_op(const char* name, char op, const char* data_file_name,
                           const char* temp_file_name) {
  name = or_empty(name);
  data_file_name = or_empty(data_file_name);
  temp_file_name = or_empty(temp_file_name);
  switch (op) {
    case 'I':
      open_record_file(data_file_name);
      record_state.record_count = 0;
      return 0;
    case 'V':
      ensure_open(data_file_name);
      break;
    case 'L':
      ensure_open(data_file_name);
      if (load_record(name)) store_record(name, data_file_name);
      break;
    case 'S':
      store_record(name, data_file_name);
      break;
    case 'D':
      delete_record(name, data_file_name, temp_file_name);
      break;
    default:
      close_record();
      return record_state.record_count;
  }
  return list_records();
}

void reset_record_state() {
  record_state.record_file.release();
  file_access::protect_path("");
  record_state.record_count = 0;
  record_state.record_names.clear();
  current_record = empty_record;
}
