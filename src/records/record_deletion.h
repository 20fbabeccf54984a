// Deleting a record of the record file (record_file_op's 'D'): the scratch
// file "temp.dat" gets the whole copy with the deleted record's name
// marked, then the record file is replaced by the copy without it. Each of
// the two files is replaced all at once, the scratch file first, so the
// record file holds either every record or every record but the one
// deleted, and the marker never stands in it. The scratch file stays on
// disk. A failure ends the program with status 1 (its messages are the
// record file's, see record_io.h).
#pragma once

#include <cstdint>

#include "records/record_file_state.h"

// What the deleted record's name becomes in the scratch copy.
constexpr const char* deleted_marker = "zzzzzz";

// The first record of exactly this name, in a record file opened first if
// it is not open; "No record to delete" on the console when there is none.
// Made under the lock of the file's changes, on the file as it now is, as
// the last listing leads it to expect (record_file.h).
void delete_record(RecordFileState& records, const char* name, const char* data_file_name,
                   const char* temp_file_name);
// The same deletion for the empty-record ending, made only when that
// record's nineteen dimensions are all zero as it now stands: a record of
// that name with real dimensions (stored by this program or another) is
// kept, and nothing is said.
void delete_empty_record(RecordFileState& records, const char* name, const char* data_file_name,
                         const char* temp_file_name);
// The deletion of the record at deleted_index of whole_records (the file
// open): the scratch copy with that record's name marked, then the record
// file without it.
void compact_record_file(RecordFileState& records, const char* data_file_name, const char* temp_file_name,
                         int64_t deleted_index, int64_t whole_records);
