// The record file's state as a value: the file open for update between the
// engine selection and the end of the menu, and the last listing of its
// names. The main loop's pass holds one; every operation of the record file
// (record_file.h, record_deletion.h) takes it by reference.
//
// Opening and closing sit here, below the operations that read and change
// the file, so the listing, the store and the deletion each stand on them
// without standing on one another.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_access.h"
#include "records/engine_record.h"

// Counts are exact at any size of the file the program takes.
using RecordCount = int64_t;

// The largest record file the program takes: a listing holds every name,
// and every change writes the whole file anew, so a larger one (such as a
// damaged file of gigabytes) is refused before anything of it is read.
constexpr RecordCount max_record_count = 1000000;
constexpr int64_t max_record_file_bytes = max_record_count * static_cast<int64_t>(record_size);

struct RecordFileState {
  file_access::FileHandle record_file;    // open for update between selection and menu
  RecordCount record_count = 0;           // of the last listing
  std::vector<std::string> record_names;  // of the last listing, sorted by compare_names
  // The last listing is of the file as it stands open: what a change
  // expects to find (record_file.h). Cleared when the file is opened anew.
  bool listed = false;
  // The last load found nothing by its name and stored a new empty record.
  bool created_by_load = false;
};

// Opens the record file for update. A missing file: the error report of
// "Failed to open 'Data' file:", then "Create empty file ?"; N ends the
// program with status 1, Y creates it empty (only where nothing stands
// under the name). Anything but a regular file under the name (or a link to
// one), and a file larger than max_record_file_bytes, is refused with a
// message, status 1, before anything is read.
void open_record_file(RecordFileState& records, const char* data_file_name);
// Opens it when it is not open.
void ensure_record_file_open(RecordFileState& records, const char* data_file_name);
// Opens the file now under the name in place of the one open, for a change
// to read the file as another program may have left it. No question is
// asked: a file that is gone or cannot be opened for update ends the
// program with the error report of "Failed to read 'Data' file", status 1;
// anything but a regular file, or one too large, is refused as at opening.
void reopen_record_file(RecordFileState& records, const char* data_file_name);
void close_record(RecordFileState& records);

// How many records of exactly this name (as stored) the last listing
// showed; none when the file has not been listed since it was opened (a
// change then takes the file as it finds it).
std::optional<int64_t> expected_named(const RecordFileState& records, const std::string& name);

// "a folder", "a pipe", ...: what stands under a name that is not a
// regular file, for the messages that refuse it.
const char* kind_of_file(mode_t mode);
// Empty for a record file of a size the program takes; otherwise why not,
// as the end of a sentence that starts with the file's name ("is 2147483648
// bytes long, more than ...").
std::optional<std::string> record_file_size_fault(int64_t size);
