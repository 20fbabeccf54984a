#include "records/record_deletion.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "model/gear_model.h"

#include "records/record_io.h"
#include "platform/console.h"
#include "platform/program_end.h"

using namespace record_io;
using file_access::ReplaceStage;

namespace {

constexpr const char* nothing_to_delete_text = "No record to delete";
constexpr const char* not_deleted_text = "No record deleted";
// A deletion that no longer applies to the file as another program left it.
constexpr const char* gone_format = "No record to delete - another program has deleted or renamed '%s'\n";
constexpr const char* taken_format = "No record deleted - another program has stored an engine named '%s'\n";
constexpr const char* shared_format = "No record deleted - %lld records are now named '%s'\n";
constexpr const char* single_format = "No record deleted - only one record is now named '%s'\n";
constexpr const char* temp_open_failed_text = "Failed to open 'Temp' file";
constexpr const char* data_open_failed_text = "Failed to open 'Data' file";
constexpr const char* temp_write_failed_text = "Failed to write 'Temp' file";

// The scratch copy replaces the scratch name itself: a link standing there
// is replaced, never followed, so no other file (the record file least of
// all) is written through it.
void write_scratch_copy(const RecordFileState& records, const char* temp_file_name, int64_t deleted_index,
                        int64_t whole_records) {
  const int source = records.record_file.fd();
  const file_access::ReplaceResult result = file_access::replace_file(
      temp_file_name, [&](file_access::ContentSink& sink) {
        auto mark = [&](int64_t index, RecordBytes& bytes) {
          // The marker and its terminator over the start of the name; the
          // rest of the record stays as it was.
          if (index == deleted_index)
            std::memcpy(bytes.data(), deleted_marker, std::strlen(deleted_marker) + 1);
          return true;
        };
        return copy_records(source, sink, whole_records, mark);
      });
  switch (result.stage) {
    case ReplaceStage::done: return;
    case ReplaceStage::create:
    case ReplaceStage::rename: end_after_stdout_text(1, "%s\n", temp_open_failed_text);
    case ReplaceStage::source: end_after_stderr_report(1, read_failed_text, result.error);
    case ReplaceStage::write:
    case ReplaceStage::check:
    case ReplaceStage::folder_sync: end_after_stderr_report(1, temp_write_failed_text, result.error);
  }
}

}  // namespace

void compact_record_file(RecordFileState& records, const char* data_file_name, const char* temp_file_name,
                         int64_t deleted_index, int64_t whole_records) {
  write_scratch_copy(records, temp_file_name, deleted_index, whole_records);
  const int source = records.record_file.fd();
  replace_record_file(
      records.record_file, data_file_name,
      [&](file_access::ContentSink& sink) {
        // Only the record being deleted is dropped: a record that a user
        // really named like the marker stays.
        auto keep = [&](int64_t index, RecordBytes&) { return index != deleted_index; };
        return copy_records(source, sink, whole_records - 1, keep);
      },
      data_open_failed_text);
}

namespace {

bool all_dimensions_zero(const GearModel& gear) {
  const Dimensions dims = dimensions_of(gear);
  return std::all_of(dims.begin(), dims.end(), [](double d) { return d == 0; });
}

// The deletion of the first record of exactly this name, the lock held on
// the file as it now is, when the last listing leads it to expect that
// record, unless keep (when given) says the record stays.
void delete_named(RecordFileState& records, const char* name, const char* data_file_name,
                  const char* temp_file_name, const std::function<bool(const EngineRecord&)>& keep) {
  data_file_name = data_file_name != nullptr ? data_file_name : "";
  temp_file_name = temp_file_name != nullptr ? temp_file_name : "";
  ensure_record_file_open(records, data_file_name);
  const std::string wanted = stored_form(name != nullptr ? name : "");
  const std::optional<int64_t> expected = expected_named(records, wanted);
  const std::optional<file_access::FileHandle> lock = lock_record_changes(records.record_file, data_file_name);
  if (!lock) {
    console_printf("%s%s\n", not_deleted_text, read_only_text);
    return;
  }
  reopen_record_file(records, data_file_name);
  const Search found = find_record_named(records.record_file.fd(), wanted);
  // The record the listing showed is gone, or another of that name came:
  // another program changed the file meanwhile, and the record there now
  // may be its own.
  if (expected && *expected != found.named) {
    if (found.named == 0)
      console_printf(gone_format, wanted.c_str());
    else if (*expected == 0)
      console_printf(taken_format, wanted.c_str());
    else if (found.named == 1)  // of two or more that were listed
      console_printf(single_format, wanted.c_str());
    else
      console_printf(shared_format, static_cast<long long>(found.named), wanted.c_str());
    return;
  }
  if (found.index < 0) {
    console_puts(nothing_to_delete_text);
    return;
  }
  if (keep && keep(decode_record(found.bytes))) return;
  compact_record_file(records, data_file_name, temp_file_name, found.index, found.whole_records);
}

}  // namespace

void delete_record(RecordFileState& records, const char* name, const char* data_file_name,
                   const char* temp_file_name) {
  delete_named(records, name, data_file_name, temp_file_name, nullptr);
}

void delete_empty_record(RecordFileState& records, const char* name, const char* data_file_name,
                         const char* temp_file_name) {
  delete_named(records, name, data_file_name, temp_file_name,
               [](const EngineRecord& stored) { return !all_dimensions_zero(stored.gear); });
}
