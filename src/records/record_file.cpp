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
constexpr const char* not_stored_text = "Record not stored";
// A store that no longer applies to the file as another program left it.
constexpr const char* store_gone_format =
    "Record not found - another program has deleted or renamed '%s': nothing stored\n";
constexpr const char* store_taken_format = "Record not stored - another program has stored an engine named '%s'\n";
constexpr const char* store_shared_format = "Record not stored - %lld records are now named '%s'\n";
constexpr const char* store_single_format = "Record not stored - only one record is now named '%s'\n";
constexpr const char* full_format = "Record not stored - the 'Data' file holds %lld records, the most it may hold\n";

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
  records.listed = records.record_file.is_open();
  return records.record_count;
}

namespace {

// The record loading takes for this name from the file fd, as a pass's
// selection takes it: the name typed in full, when it is stored, wins over
// an earlier record that merely shares its first four characters.
std::optional<RecordBytes> record_for_loading(int fd, const char* name) {
  const std::string wanted = stored_form(name);
  std::optional<RecordBytes> by_prefix;
  RecordScanner scan(fd);
  RecordBytes bytes;
  while (scan.next(bytes)) {
    if (name_of(bytes) == wanted) return bytes;
    if (!by_prefix && prefix_matches(reinterpret_cast<const char*>(bytes.data()), name)) by_prefix = bytes;
  }
  check_read(scan);
  return by_prefix;
}

}  // namespace

bool load_record(RecordFileState& records, const char* name, EngineRecord& engine) {
  name = or_empty(name);
  if (records.record_file.is_open()) {
    if (const std::optional<RecordBytes> found = record_for_loading(records.record_file.fd(), name)) {
      engine = decode_record(*found);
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

namespace {

// The record file opened read-only for a command, once seen to be a
// regular file of a size the program takes; not open, with the reason in
// failure, otherwise.
FileHandle open_for_reading(const char* data_file, std::string& failure) {
  // Not blocking, so a pipe under the name cannot hang the reader.
  const int fd = file_access::open_file(data_file, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    failure = std::string("cannot open ") + data_file + ": " + std::strerror(errno);
    return FileHandle();
  }
  FileHandle file(fd);
  struct stat info{};
  if (file_access::stat_file(fd, info) != 0) {
    failure = std::string("cannot read ") + data_file + ": " + std::strerror(errno);
    return FileHandle();
  }
  if (!S_ISREG(info.st_mode)) {
    failure = std::string(data_file) + " is " + kind_of_file(info.st_mode) +
              ", not a regular file: it cannot hold engine records";
    return FileHandle();
  }
  if (const std::optional<std::string> fault = record_file_size_fault(info.st_size)) {
    failure = std::string(data_file) + " " + *fault;
    return FileHandle();
  }
  return file;
}

}  // namespace

std::optional<std::vector<EngineRecord>> read_stored_records(const char* data_file,
                                                             std::string& failure) {
  data_file = or_empty(data_file);
  FileHandle file = open_for_reading(data_file, failure);
  if (!file.is_open()) return std::nullopt;
  std::vector<EngineRecord> records;
  RecordScanner scan(file.fd());
  RecordBytes bytes;
  while (scan.next(bytes)) records.push_back(decode_record(bytes));
  if (scan.failed()) {
    failure = std::string("cannot read ") + data_file + ": " + std::strerror(scan.error());
    return std::nullopt;
  }
  return records;
}

void keep_first_listed(std::vector<std::string>& first, size_t limit, const std::string& name) {
  auto before = [](const std::string& a, const std::string& b) { return compare_names(a.c_str(), b.c_str()) < 0; };
  // After every name it does not sort before: names equal in their first
  // ten characters keep their order in the file, as in the listing.
  const auto at = std::upper_bound(first.begin(), first.end(), name, before);
  if (first.size() == limit) {
    if (at == first.end()) return;
    first.pop_back();
  }
  first.insert(at, name);
}

std::optional<StoredSelection> find_stored_selection(const char* data_file, const char* name,
                                                     std::string& failure, const char* other_name) {
  data_file = or_empty(data_file);
  name = or_empty(name);
  FileHandle file = open_for_reading(data_file, failure);
  if (!file.is_open()) return std::nullopt;
  const std::string wanted = stored_form(name);
  const std::optional<std::string> other =
      other_name != nullptr ? std::optional<std::string>(stored_form(other_name)) : std::nullopt;
  StoredSelection found;
  std::optional<RecordBytes> exact;
  std::optional<RecordBytes> by_prefix;
  RecordScanner scan(file.fd());
  RecordBytes bytes;
  while (scan.next(bytes)) {
    ++found.record_count;
    const std::string stored = name_of(bytes);
    if (!exact && stored == wanted) exact = bytes;
    if (!by_prefix && prefix_matches(reinterpret_cast<const char*>(bytes.data()), name)) by_prefix = bytes;
    if (other && stored == *other) found.other_name_stored = true;
    keep_first_listed(found.first_names, listed_names_shown, stored);
  }
  if (scan.failed()) {
    failure = std::string("cannot read ") + data_file + ": " + std::strerror(scan.error());
    return std::nullopt;
  }
  if (exact || by_prefix) found.selected = decode_record(exact ? *exact : *by_prefix);
  return found;
}

std::optional<EngineRecord> find_stored_record(RecordFileState& records, const char* name,
                                              const char* data_file) {
  ensure_record_file_open(records, or_empty(data_file));
  const Search found = find_record_named(records.record_file.fd(), stored_form(or_empty(name)));
  if (found.index < 0) return std::nullopt;
  return decode_record(found.bytes);
}

namespace {

// The store itself, the lock held and found the search of the file now open.
void write_stored(RecordFileState& records, const EngineRecord& engine, const Search& found,
                  const char* data_file) {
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
    // A file the program would then refuse to open is never made.
    if (found.whole_records >= max_record_count) {
      console_printf(full_format, static_cast<long long>(found.whole_records));
      return;
    }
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

// A name typed at the selection that nothing matches makes a new empty
// engine, stored at once. Another program may have stored an engine of
// that name since the file was opened: then that one is loaded, as if it
// had been there, and nothing is stored.
void load_or_create(RecordFileState& records, const char* name, EngineRecord& engine, const char* data_file) {
  records.created_by_load = false;
  if (!load_record_quietly(records, name, engine)) {
    const std::optional<FileHandle> lock = lock_record_changes(records.record_file, data_file);
    if (lock) {
      reopen_record_file(records, data_file);
      if (load_record_quietly(records, name, engine)) return;
    }
    records.created_by_load = true;
    console_printf("%s", creating_text);
    engine = empty_record;
    set_record_name(engine, name);
    if (!lock) {
      console_printf("%s%s\n", not_stored_text, read_only_text);
      return;
    }
    write_stored(records, engine, find_record_named(records.record_file.fd(), stored_form(name)), data_file);
  }
}

}  // namespace

bool load_record_quietly(RecordFileState& records, const char* name, EngineRecord& engine) {
  if (!records.record_file.is_open()) return false;
  const std::optional<RecordBytes> found = record_for_loading(records.record_file.fd(), or_empty(name));
  if (!found) return false;
  engine = decode_record(*found);
  return true;
}

void store_record(RecordFileState& records, const EngineRecord& engine, const char* name,
                  const char* data_file) {
  data_file = or_empty(data_file);
  ensure_record_file_open(records, data_file);
  const std::string wanted = stored_form(or_empty(name));
  const std::optional<int64_t> expected = expected_named(records, wanted);
  const std::optional<FileHandle> lock = lock_record_changes(records.record_file, data_file);
  if (!lock) {
    console_printf("%s%s\n", not_stored_text, read_only_text);
    return;
  }
  reopen_record_file(records, data_file);
  const Search found = find_record_named(records.record_file.fd(), wanted);
  // The record this store was to replace, or the free name it was to take,
  // is no longer there: another program changed the file meanwhile.
  if (expected && *expected != found.named) {
    if (found.named == 0)
      console_printf(store_gone_format, wanted.c_str());
    else if (*expected == 0)
      console_printf(store_taken_format, wanted.c_str());
    else if (found.named == 1)  // of two or more that were listed
      console_printf(store_single_format, wanted.c_str());
    else
      console_printf(store_shared_format, static_cast<long long>(found.named), wanted.c_str());
    return;
  }
  write_stored(records, engine, found, data_file);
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
      load_or_create(records, name, engine, data_file);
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
