// Deleting a record: its name is overwritten by the marker in place, then
// the file is rewritten through the scratch file without it.
#include <cstring>

#include "engine/records/record_file.h"
#include "engine/records/record_io.h"
#include "platform/console.h"

using namespace record_io;

namespace {

constexpr const char* nothing_to_delete_text = "No record to delete";
constexpr const char* temp_open_failed_text = "Failed to open 'Temp' file";
constexpr const char* data_open_failed_text = "Failed to open 'Data' file";
constexpr const char* reopen_failed_text = "Failed to reopen 'Data' file ";
constexpr const char* temp_write_failed_text = "Failed to write 'Temp' file";
constexpr const char* temp_read_failed_text = "Failed to read 'Temp' file";
constexpr const char* data_read_failed_text = "Failed to read 'Data' file";
constexpr const char* data_write_failed_text = "Failed to write 'Data' file";

// Copies every whole record of the record file into a new scratch file and
// makes the copy durable; returns how many were copied. The record file is
// not touched, so any failure here leaves it whole.
long write_scratch_copy(const char* temp_file_name) {
  std::FILE* source = record_state.record_file;
  std::FILE* scratch = std::fopen(temp_file_name, "wb");
  if (scratch == nullptr) fail(temp_open_failed_text);
  std::rewind(source);
  long copied = 0;
  RecordBytes bytes;
  while (read_whole_record(source, bytes)) {
    if (!write_record(scratch, bytes)) {
      close_keeping_errno(scratch);
      fail_with_report(temp_write_failed_text);
    }
    ++copied;
  }
  if (std::ferror(source)) {
    close_keeping_errno(scratch);
    fail_with_report(data_read_failed_text);
  }
  if (!flush_to_disk(scratch)) {
    close_keeping_errno(scratch);
    fail_with_report(temp_write_failed_text);
  }
  if (std::fclose(scratch) != 0) fail_with_report(temp_write_failed_text);
  sync_folder_of(temp_file_name);  // the copy must survive a power cut with its name
  return copied;
}

}  // namespace

void compact_record_file(const char* data_file_name, const char* temp_file_name, long deleted_index) {
  const long copied = write_scratch_copy(temp_file_name);
  close_record();

  // The scratch copy is opened before the record file is truncated, so a
  // scratch file that cannot be read back never costs the records.
  std::FILE* scratch = std::fopen(temp_file_name, "rb");
  if (scratch == nullptr) fail(temp_open_failed_text);
  std::FILE* data = std::fopen(data_file_name, "wb");
  if (data == nullptr) {
    std::fclose(scratch);
    fail(data_open_failed_text);
  }

  long index = 0;
  RecordBytes bytes;
  for (; read_whole_record(scratch, bytes); ++index) {
    // Only the record being deleted is dropped: a record that a user really
    // named like the marker stays.
    if (index == deleted_index) continue;
    if (!write_record(data, bytes)) {
      close_keeping_errno(data);
      std::fclose(scratch);
      fail_with_report(data_write_failed_text);
    }
  }
  if (std::ferror(scratch) || index != copied) {
    std::fclose(data);
    close_keeping_errno(scratch);
    fail_with_report(temp_read_failed_text);
  }
  if (!flush_to_disk(data)) {
    close_keeping_errno(data);
    std::fclose(scratch);
    fail_with_report(data_write_failed_text);
  }
  std::fclose(data);
  std::fclose(scratch);  // left on disk, holding the copy with the marked record

  record_state.record_file = std::fopen(data_file_name, "r+b");
  if (record_state.record_file == nullptr) fail(reopen_failed_text);
}

void delete_record(const char* name, const char* data_file_name, const char* temp_file_name) {
  data_file_name = data_file_name != nullptr ? data_file_name : "";
  temp_file_name = temp_file_name != nullptr ? temp_file_name : "";
  if (record_state.record_file == nullptr) open_record_file(data_file_name);

  RecordBytes bytes;
  const long index = find_record_named(record_state.record_file,
                                       stored_form(name != nullptr ? name : ""), bytes);
  if (index < 0) {
    console_puts(nothing_to_delete_text);
    return;
  }
  // The marker and its terminator over the start of the name; the rest of
  // the record stays as it was.
  std::memcpy(bytes.data(), deleted_marker, std::strlen(deleted_marker) + 1);
  std::FILE* file = record_state.record_file;
  if (!seek_record(file, index) || !write_record(file, bytes) || std::fflush(file) != 0)
    fail_with_report(data_write_failed_text);
  compact_record_file(data_file_name, temp_file_name, index);
}
