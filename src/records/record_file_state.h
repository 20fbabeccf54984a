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
#include <string>
#include <vector>

#include "platform/file_access.h"

// Counts are exact at any size of the file.
using RecordCount = int64_t;

struct RecordFileState {
  file_access::FileHandle record_file;    // open for update between selection and menu
  RecordCount record_count = 0;           // of the last listing
  std::vector<std::string> record_names;  // of the last listing, sorted by compare_names
};

// Opens the record file for update. A missing file: the error report of
// "Failed to open 'Data' file:", then "Create empty file ?"; N ends the
// program with status 1, Y creates it empty (only where nothing stands
// under the name). Anything but a regular file under the name (or a link to
// one) is refused with a message, status 1, before anything is read.
void open_record_file(RecordFileState& records, const char* data_file_name);
// Opens it when it is not open.
void ensure_record_file_open(RecordFileState& records, const char* data_file_name);
void close_record(RecordFileState& records);

// "a folder", "a pipe", ...: what stands under a name that is not a
// regular file, for the messages that refuse it.
const char* kind_of_file(mode_t mode);
