// The engine record file "lkw_data.dat": a headerless sequence of
// EngineRecords in the order first stored. Its state (the open file and the
// last listing, record_file_state.h) and the engine in use are the caller's
// values, handed to every operation.
//
// Who reaches what: the dialogs change the file only through
// record_file_op, which takes a one-letter operation; besides it the
// engine selection reads the last listing's names (RecordFileState::
// record_names) and the empty-record ending asks find_stored_record. The
// command-line reports never use the open file: they read a copy of the
// records with read_stored_records and pick one with selected_record. The
// deletion itself is in record_deletion.h.
//
// Messages are console text; failures end the program with status 1, a
// read failure included (never taken for the end of the file). Every store
// and deletion replaces the file all at once and is on the disk before the
// program goes on: a failure or a crash at any point leaves the file as it
// was or as intended, never in between. Only a regular file (or a link to
// one) is taken for the record file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/engine_record.h"
#include "records/record_file_state.h"

extern const EngineRecord empty_record;  // all bytes zero

// The program's fixed file names, in the current folder.
constexpr const char* data_file_name = "lkw_data.dat";
constexpr const char* temp_file_name = "temp.dat";

// op: 'I' open, 'V' list, 'L' load into engine (creating and storing a new
// record when nothing matches), 'S' store engine, 'D' delete; any other
// letter closes the file. Returns record_count after the operation.
RecordCount record_file_op(RecordFileState& records, EngineRecord& engine, const char* name, char op,
                           const char* data_file, const char* temp_file);

RecordCount list_records(RecordFileState& records);
// A stored name equal to the name typed loads that record into engine;
// otherwise the first whose first four characters agree. True when a new
// record was created (engine empty but for the name).
bool load_record(RecordFileState& records, const char* name, EngineRecord& engine);
// engine under name: in the place of the record of exactly that name, or
// appended.
void store_record(RecordFileState& records, const EngineRecord& engine, const char* name,
                  const char* data_file);
// Which of these records (in file order) a typed name selects, as loading
// selects: the one of exactly that name, otherwise the first whose first
// four characters agree; none when neither does.
std::optional<size_t> selected_record(const std::vector<EngineRecord>& records, const char* name);
// Every whole record of the record file, for reading only: the file is
// opened read-only and never changed. Empty, with the reason in failure,
// when it cannot be opened or read or is not a regular file.
std::optional<std::vector<EngineRecord>> read_stored_records(const char* data_file,
                                                             std::string& failure);
// The stored record of exactly this name, if any, in the record file
// opened first if it is not open, as a deletion opens it: a check made
// before a deletion reads the file the deletion changes.
std::optional<EngineRecord> find_stored_record(RecordFileState& records, const char* name,
                                              const char* data_file);
// At most the first 10 characters, byte by byte, a terminator ending it.
int compare_names(const char* a, const char* b);
