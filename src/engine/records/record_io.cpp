/*
 * Moves fixed-size records between stdio streams and byte buffers, and pushes written data to
 * disk. Record n starts at byte n times record_size, so the index a search returns can go to
 * seek_record, then write_record, to overwrite that record in place. Read, write and flush helpers
 * report failure as false; callers choose whether to end the program through fail or
 * fail_with_report.
 */
#include "engine/records/record_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/console.h"
#include "platform/persist.h"
#include "platform/program_end.h"

namespace record_io {

bool read_whole_record(std::FILE* file, RecordBytes& bytes) {
  return std::fread(bytes.data(), 1, record_size, file) == record_size;
}

std::string name_of(const RecordBytes& bytes) {
  EngineRecord record;
  std::memcpy(record.name.data(), bytes.data(), engine_name_size);
  return record_name(record);
}

// Passing the search name through the same setter and reader as a stored one cuts both alike;
// otherwise an overlong name would never equal its own record.
std::string stored_form(const char* name) {
  EngineRecord record;
  set_record_name(record, name);
  return record_name(record);
}

long find_record_named(std::FILE* file, const std::string& name, RecordBytes& bytes) {
  if (file == nullptr) return -1;
  std::rewind(file);
  for (long index = 0; read_whole_record(file, bytes); ++index)
    if (name_of(bytes) == name) return index;
  return -1;
}

FileExtent extent_of(std::FILE* file) {
  FileExtent extent;
  // An empty file or a failed seek keeps the defaults, zero records and no fragment, so
  // store_record appends.
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    if (size > 0) {
      extent.whole_records = size / static_cast<long>(record_size);
      extent.fragment = size % static_cast<long>(record_size) != 0;
    }
  }
  std::rewind(file);
  return extent;
}

bool seek_record(std::FILE* file, long index) {
  return std::fseek(file, index * static_cast<long>(record_size), SEEK_SET) == 0;
}

bool write_record(std::FILE* file, const RecordBytes& bytes) {
  return std::fwrite(bytes.data(), 1, record_size, file) == record_size;
}

bool flush_to_disk(std::FILE* file) {
  // fsync covers only what has left the stdio buffer, so fflush comes first.
  if (std::fflush(file) != 0) return false;
  if (fsync(fileno(file)) != 0) {
    // Files that cannot be synced (pipes, some special files) have nothing
    // more to make durable.
    if (errno != EINVAL && errno != EROFS && errno != ENOTSUP) return false;
  }
  persist_files();
  return true;
}

void sync_folder_of(const char* file_name) {
  std::filesystem::path folder = std::filesystem::path(file_name).parent_path();
  // A bare name such as lkw_data.dat has no parent path; its entry is in the current folder.
  if (folder.empty()) folder = ".";
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {  // else nothing more can be done for the folder
    fsync(fd);
    close(fd);
  }
  persist_files();
}

void fail(const char* message) {
  console_puts(message);
  end_program(1);
}

void fail_with_report(const char* message) {
  console_error_report(message);
  end_program(1);
}

void close_keeping_errno(std::FILE* file) {
  const int saved = errno;
  if (file != nullptr) std::fclose(file);
  errno = saved;
}

}  // namespace record_io
