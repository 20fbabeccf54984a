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

const EngineRecord empty_record{};

namespace {

constexpr const char* append_failed_text = "Failed to read 'Data' file for appending";
constexpr const char* creating_text = "Creating new (empty) record";
constexpr const char* not_found_text = "Record not found - storing new record ";
constexpr const char* stored_text = "Record stored";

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

}  // namespace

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

RecordCount list_records(RecordFileState& records) {
  std::vector<std::string>& names = records.record_names;
  names.clear();
  if (records.record_file.is_open()) {
    RecordScanner scan(records.record_file.fd());
    RecordBytes bytes;
    while (scan.next(bytes)) names.push_back(name_of(bytes));
    check_read(scan);
  }
  // Names equal in their first ten characters keep their file order.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return compare_names(a.c_str(), b.c_str()) < 0;
  });
  records.record_count = static_cast<RecordCount>(names.size());
  return records.record_count;
}

bool load_record(RecordFileState& records, const char* name, EngineRecord& engine) {
  name = or_empty(name);
  if (records.record_file.is_open()) {
    // The name typed in full, when it is stored, wins over an earlier
    // record that merely shares its first four characters.
    const std::string wanted = stored_form(name);
    std::optional<RecordBytes> by_prefix;
    RecordScanner scan(records.record_file.fd());
    RecordBytes bytes;
    while (scan.next(bytes)) {
      if (name_of(bytes) == wanted) {
        engine = decode_record(bytes);
        return false;
      }
      if (!by_prefix && prefix_matches(reinterpret_cast<const char*>(bytes.data()), name)) by_prefix = bytes;
    }
    check_read(scan);
    if (by_prefix) {
      engine = decode_record(*by_prefix);
      return false;
    }
  }
  console_printf("%s", creating_text);
  engine = empty_record;
  set_record_name(engine, name);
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

std::optional<std::vector<EngineRecord>> read_stored_records(const char* data_file,
                                                             std::string& failure) {
  data_file = or_empty(data_file);
  // Not blocking, so a pipe under the name cannot hang the reader.
  const int fd = file_access::open_file(data_file, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    failure = std::string("cannot open ") + data_file + ": " + std::strerror(errno);
    return std::nullopt;
  }
  FileHandle file(fd);
  struct stat info{};
  if (file_access::stat_file(fd, info) != 0) {
    failure = std::string("cannot read ") + data_file + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    failure = std::string(data_file) + " is " + kind_of_file(info.st_mode) +
              ", not a regular file: it cannot hold engine records";
    return std::nullopt;
  }
  std::vector<EngineRecord> records;
  RecordScanner scan(fd);
  RecordBytes bytes;
  while (scan.next(bytes)) records.push_back(decode_record(bytes));
  if (scan.failed()) {
    failure = std::string("cannot read ") + data_file + ": " + std::strerror(scan.error());
    return std::nullopt;
  }
  return records;
}

std::optional<EngineRecord> find_stored_record(RecordFileState& records, const char* name,
                                              const char* data_file) {
  ensure_record_file_open(records, or_empty(data_file));
  const Search found = find_record_named(records.record_file.fd(), stored_form(or_empty(name)));
  if (found.index < 0) return std::nullopt;
  return decode_record(found.bytes);
}

void store_record(RecordFileState& records, const EngineRecord& engine, const char* name,
                  const char* data_file) {
  data_file = or_empty(data_file);
  ensure_record_file_open(records, data_file);
  const Search found = find_record_named(records.record_file.fd(), stored_form(or_empty(name)));
  const RecordBytes stored = encode_record(engine);
  const int source = records.record_file.fd();
  if (found.index >= 0) {
    // In its place: every other record, and a damaged tail, as they were.
    replace_record_file(
        records.record_file, data_file,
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
        records.record_file, data_file,
        [&](file_access::ContentSink& sink) {
          auto keep = [](int64_t, RecordBytes&) { return true; };
          return copy_records(source, sink, found.whole_records, keep) &&
                 sink.write(stored.data(), stored.size());
        },
        append_failed_text);
  }
  console_puts(stored_text);
}

RecordCount record_file_op(RecordFileState& records, EngineRecord& engine, const char* name, char op,
                           const char* data_file, const char* temp_file) {
  name = or_empty(name);
  data_file = or_empty(data_file);
  temp_file = or_empty(temp_file);
  switch (op) {
    case 'I':
      open_record_file(records, data_file);
      records.record_count = 0;
      return 0;
    case 'V':
      ensure_record_file_open(records, data_file);
      break;
    case 'L':
      ensure_record_file_open(records, data_file);
      if (load_record(records, name, engine)) store_record(records, engine, name, data_file);
      break;
    case 'S':
      store_record(records, engine, name, data_file);
      break;
    case 'D':
      delete_record(records, name, data_file, temp_file);
      break;
    default:
      close_record(records);
      return records.record_count;
  }
  return list_records(records);
}
