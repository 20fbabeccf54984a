// Whole-record reading and durable writing shared by the operations of the
// record file. A scan reads only whole records: a trailing fragment shorter
// than a record (a damaged file) ends every scan and is never taken for one.
#pragma once

#include <cstdio>
#include <string>

#include "engine/records/engine_record.h"

namespace record_io {

// The next whole record of the stream; false at the end or at a fragment.
bool read_whole_record(std::FILE* file, RecordBytes& bytes);

// The name of an encoded record as record_name reads it.
std::string name_of(const RecordBytes& bytes);

// A name as it would stand in a record (at most 29 characters).
std::string stored_form(const char* name);

// The position of the first record whose name is exactly name, with its
// bytes; -1 when there is none (or no file).
long find_record_named(std::FILE* file, const std::string& name, RecordBytes& bytes);

// The number of whole records in the file and whether a fragment follows
// them; leaves the position at the start.
struct FileExtent {
  long whole_records = 0;
  bool fragment = false;
};
FileExtent extent_of(std::FILE* file);

// Moves to record index, or to the end of the whole records.
bool seek_record(std::FILE* file, long index);

// Writes one record at the current position; false on a short write.
bool write_record(std::FILE* file, const RecordBytes& bytes);

// Pushes the stream's buffer to the file and the file to the disk, so a
// crash or a power cut afterwards keeps what was written.
bool flush_to_disk(std::FILE* file);

// Makes a file's entry in its folder durable (after creating the file).
void sync_folder_of(const char* file_name);

// The failures of the record file end the program with status 1: the
// message as a line, or as an error report with the system's description.
[[noreturn]] void fail(const char* message);
[[noreturn]] void fail_with_report(const char* message);

// Closes a stream on the way to a failure without losing the error that
// the report is to describe.
void close_keeping_errno(std::FILE* file);

}  // namespace record_io
