// The engine record file "lkw_data.dat": a headerless sequence of
// EngineRecords in the order first stored. One entry point, record_file_op,
// takes a one-letter operation. Messages are console text; failures end the
// program with status 1. Every store and deletion is flushed to the file
// before the program goes on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/records/engine_record.h"

constexpr const char* deleted_marker = "zzzzzz";

struct RecordFileState {
  std::FILE* record_file = nullptr;        // open "r+b" between selection and menu
  int16_t record_count = 0;                // of the last listing
  std::vector<std::string> record_names;   // of the last listing, sorted by compare_names
};

extern EngineRecord current_record;      // the engine in use
extern const EngineRecord empty_record;  // all bytes zero
extern RecordFileState record_state;

// op: 'I' open, 'V' list, 'L' load (creating and storing a new record when
// nothing matches), 'S' store, 'D' delete; any other letter closes the file.
// Returns record_count after the operation.
int16_t record_file_op(const char* name, char op, const char* data_file_name,
                       const char* temp_file_name);

void open_record_file(const char* data_file_name);
int16_t list_records();
bool load_record(const char* name);  // true when a new record was created
void store_record(const char* name, const char* data_file_name);
void delete_record(const char* name, const char* data_file_name, const char* temp_file_name);
// Rewrites the record file through the scratch file, leaving out only the
// record at deleted_index (the one just marked); the scratch file stays on
// disk with the full copy. The copy is complete and on disk before the
// record file is truncated.
void compact_record_file(const char* data_file_name, const char* temp_file_name, long deleted_index);
void close_record();
// At most the first 10 characters, byte by byte, a terminator ending it.
int compare_names(const char* a, const char* b);

void reset_record_state();  // closes the file and forgets the listing and current record
