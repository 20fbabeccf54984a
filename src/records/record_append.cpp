#include "records/record_append.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/program_end.h"
#include "records/record_file.h"
#include "records/record_io.h"

namespace {

constexpr const char* open_failed_text = "Failed to open 'Data' file";
constexpr const char* append_failed_text = "Failed to read 'Data' file for appending";
constexpr const char* not_stored_text = "Record not stored";

// The record file protected only while the append works on it, however
// the append ends. The handle itself is let go with the append's own state:
// on the way out of a failure there is nothing left to report, and nothing
// was written through it.
struct UnprotectedAfter {
  ~UnprotectedAfter() { file_access::protect_path(""); }
};

}  // namespace

AppendOutcome append_new_record(const char* data_file, const EngineRecord& record) {
  using namespace record_io;
  RecordFileState records;
  UnprotectedAfter unprotected;
  // Not blocking, so a pipe under the name cannot hang the append; only a
  // regular file is taken.
  const int fd = file_access::open_file(data_file, O_RDWR | O_NONBLOCK);
  if (fd < 0) end_after_stderr_report(1, open_failed_text);
  file_access::FileHandle file(fd);
  struct stat info{};
  if (file_access::stat_file(fd, info) != 0) end_after_stderr_report(1, read_failed_text);
  if (!S_ISREG(info.st_mode))
    end_after_stdout_text(1, "The 'Data' file %s is not a regular file: it cannot hold engine records\n",
                          data_file);
  records.record_file = std::move(file);
  file_access::protect_path(file_access::resolved_target(data_file));

  // The name is free when the file as it stands under the lock says so:
  // another program may have stored it since the command read the file.
  const std::optional<file_access::FileHandle> lock = lock_record_changes(records.record_file, data_file);
  if (!lock) end_after_stdout_text(1, "%s%s\n", not_stored_text, read_only_text);
  reopen_record_file(records, data_file);
  const int source = records.record_file.fd();
  const Search found = find_record_named(source, record_name(record));
  if (found.index >= 0) {
    close_record(records);
    return AppendOutcome::name_taken;
  }
  if (found.whole_records >= max_record_count)
    end_after_stdout_text(1, "%s - the 'Data' file holds %lld records, the most it may hold\n", not_stored_text,
                          static_cast<long long>(found.whole_records));

  // After the whole records: a damaged tail shorter than a record gives its
  // place to the new one, as a store of a new record does.
  const RecordBytes stored = encode_record(record);
  replace_record_file(
      records.record_file, data_file,
      [&](file_access::ContentSink& sink) {
        auto keep = [](int64_t, RecordBytes&) { return true; };
        return copy_records(source, sink, found.whole_records, keep) && sink.write(stored.data(), stored.size());
      },
      append_failed_text);
  close_record(records);
  return AppendOutcome::stored;
}
