#include "engine/records/record_file.h"

#include <algorithm>
#include <climits>

#include "engine/records/answer_readers.h"
#include "engine/records/record_io.h"
#include "platform/console.h"
#include "platform/program_end.h"

using namespace record_io;

EngineRecord current_record{};
const EngineRecord empty_record{};
RecordFileState record_state;

namespace {

constexpr const char* open_failed_text = "Failed to open 'Data' file:";
constexpr const char* create_question_text = "Create empty file ?";
constexpr const char* create_failed_text = "Failed to create empty file";
constexpr const char* reopen_failed_text = "Failed to reopen 'Data' file ";
constexpr const char* append_failed_text = "Failed to read 'Data' file for appending";
constexpr const char* write_failed_text = "Failed to write 'Data' file";
constexpr const char* creating_text = "Creating new (empty) record";
constexpr const char* not_found_text = "Record not found - storing new record ";
constexpr const char* stored_text = "Record stored";

constexpr size_t prefix_length = 4;        // characters that select a record on loading
constexpr size_t compared_name_length = 10;  // characters that order the listing

const char* or_empty(const char* text) { return text != nullptr ? text : ""; }

// Agreement in the first four characters, a terminator taking part: the
// stored name is read from its bytes, which always hold more than four.
bool prefix_matches(const RecordBytes& bytes, const char* name) {
  for (size_t i = 0; i < prefix_length; ++i) {
    const auto stored = static_cast<unsigned char>(bytes[i]);
    const auto wanted = static_cast<unsigned char>(name[i]);
    if (stored != wanted) return false;
    if (wanted == '\0') return true;
  }
  return true;
}

void ensure_open(const char* data_file_name) {
  if (record_state.record_file == nullptr) open_record_file(data_file_name);
}

// Appends through a fresh handle opened for appending, then reopens the
// file for update, as every copy of the program writes a new record.
void append_current_record(const char* data_file_name) {
  std::fclose(record_state.record_file);
  record_state.record_file = nullptr;
  std::FILE* appending = std::fopen(data_file_name, "ab");
  if (appending == nullptr) fail(append_failed_text);
  if (!write_record(appending, encode_record(current_record)) || !flush_to_disk(appending)) {
    close_keeping_errno(appending);
    fail_with_report(write_failed_text);
  }
  std::fclose(appending);
  record_state.record_file = std::fopen(data_file_name, "r+b");
  if (record_state.record_file == nullptr) fail(reopen_failed_text);
}

void write_current_record_at(long index) {
  std::FILE* file = record_state.record_file;
  if (!seek_record(file, index) || !write_record(file, encode_record(current_record)) ||
      !flush_to_disk(file))
    fail_with_report(write_failed_text);
}

}  // namespace

void open_record_file(const char* data_file_name) {
  data_file_name = or_empty(data_file_name);
  close_record();  // a second opening must not leak the first handle
  record_state.record_file = std::fopen(data_file_name, "r+b");
  if (record_state.record_file != nullptr) return;

  console_error_report(open_failed_text);
  console_printf("%s", create_question_text);
  if (read_valid_answer("yYnN") != 'Y') end_program(1);

  std::FILE* created = std::fopen(data_file_name, "wb");
  if (created == nullptr) fail_with_report(create_failed_text);
  std::fclose(created);
  sync_folder_of(data_file_name);
  record_state.record_file = std::fopen(data_file_name, "r+b");
  if (record_state.record_file == nullptr) fail(reopen_failed_text);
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

int16_t list_records() {
  std::vector<std::string>& names = record_state.record_names;
  names.clear();
  if (std::FILE* file = record_state.record_file) {
    std::rewind(file);
    RecordBytes bytes;
    while (read_whole_record(file, bytes)) names.push_back(name_of(bytes));
  }
  // Names equal in their first ten characters keep their file order.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return compare_names(a.c_str(), b.c_str()) < 0;
  });
  // A file too large for the count still lists every name.
  record_state.record_count = static_cast<int16_t>(std::min<size_t>(names.size(), INT16_MAX));
  return record_state.record_count;
}

bool load_record(const char* name) {
  name = or_empty(name);
  if (std::FILE* file = record_state.record_file) {
    std::rewind(file);
    RecordBytes bytes;
    while (read_whole_record(file, bytes)) {
      if (prefix_matches(bytes, name)) {
        current_record = decode_record(bytes);
        return false;
      }
    }
  }
  console_printf("%s", creating_text);
  current_record = empty_record;
  set_record_name(current_record, name);
  return true;
}

void store_record(const char* name, const char* data_file_name) {
  data_file_name = or_empty(data_file_name);
  ensure_open(data_file_name);
  RecordBytes found;
  const long index = find_record_named(record_state.record_file, stored_form(or_empty(name)), found);
  if (index >= 0) {
    write_current_record_at(index);
  } else {
    console_puts(not_found_text);
    const FileExtent extent = extent_of(record_state.record_file);
    if (extent.fragment) {
      // A damaged tail shorter than a record: the new record takes its
      // place at the last whole-record boundary (covering it entirely), so
      // it lines up with the records before it instead of being shifted
      // by the fragment's bytes.
      write_current_record_at(extent.whole_records);
    } else {
      append_current_record(data_file_name);
    }
  }
  console_puts(stored_text);
}

void close_record() {
  if (record_state.record_file != nullptr) std::fclose(record_state.record_file);
  record_state.record_file = nullptr;
}

int16_t record_file_op(const char* name, char op, const char* data_file_name,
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
  close_record();
  record_state.record_count = 0;
  record_state.record_names.clear();
  current_record = empty_record;
}
