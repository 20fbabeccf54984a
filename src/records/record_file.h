// The engine record file "lkw_data.dat": a headerless sequence of
// EngineRecords in the order first stored. Its state (the open file and the
// last listing, record_file_state.h) and the engine in use are the caller's
// values, handed to every operation.
//
// Who reaches what: the dialogs change the file only through
// record_file_op, which takes a one-letter operation, and the empty-record
// ending's delete_empty_record (record_deletion.h); besides them the engine
// selection reads the last listing's names (RecordFileState::record_names).
// The command-line reports never use the open file: they read it with
// read_stored_records or find_stored_selection.
//
// Messages are console text; failures end the program with status 1, a
// read failure included (never taken for the end of the file). Every store
// and deletion replaces the file all at once and is on the disk before the
// program goes on: a failure or a crash at any point leaves the file as it
// was or as intended, never in between. Only a regular file (or a link to
// one) of at most max_record_file_bytes is taken for the record file.
//
// Two programs on one file: the file open at the selection is one whole
// version of it (a change never writes into a file, it replaces it), so the
// listing and a load read that version, as the user saw it listed. Every
// change holds the lock of the file's changes (record_io.h), reads the file
// as it now stands under the name, makes only its own change to it, and
// gives up the lock once the new file stands. A change is made as the last
// listing leads it to expect: a store in place of the record of its name
// when the listing had one, a new record when it had none, a deletion of
// the record of its name. When the file now holds another number of
// records of that name (another program deleted or renamed the engine,
// stored one of that name, or a second one), a message says so, nothing is
// written, and the listing that follows shows the file as it now is.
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
// record when nothing matches: then records.created_by_load), 'S' store
// engine, 'D' delete; any other letter closes the file. Returns
// record_count after the operation.
RecordCount record_file_op(RecordFileState& records, EngineRecord& engine, const char* name, char op,
                           const char* data_file, const char* temp_file);

RecordCount list_records(RecordFileState& records);
// A stored name equal to the name typed loads that record into engine;
// otherwise the first whose first four characters agree. True when a new
// record was created (engine empty but for the name).
bool load_record(RecordFileState& records, const char* name, EngineRecord& engine);
// The same search of the open file: true when it loaded a record; nothing
// is said or created otherwise.
bool load_record_quietly(RecordFileState& records, const char* name, EngineRecord& engine);
// engine under name: in the place of the record of exactly that name, or
// appended, as the last listing leads the store to expect (above).
void store_record(RecordFileState& records, const EngineRecord& engine, const char* name,
                  const char* data_file);

// Which of these records (in file order) a typed name selects, as loading
// selects: the one of exactly that name, otherwise the first whose first
// four characters agree; none when neither does.
std::optional<size_t> selected_record(const std::vector<EngineRecord>& records, const char* name);
// Every whole record of the record file, for reading only: the file is
// opened read-only and never changed. Empty, with the reason in failure,
// when it cannot be opened or read, is not a regular file or is larger
// than max_record_file_bytes.
std::optional<std::vector<EngineRecord>> read_stored_records(const char* data_file,
                                                             std::string& failure);
// What a command takes from the record file in one reading, holding no
// more of it than this: the record a name selects (as selected_record
// selects it), whether a record of exactly another name is stored, the
// number of records and the first names of the listing, for a message.
constexpr size_t listed_names_shown = 20;
struct StoredSelection {
  std::optional<EngineRecord> selected;
  bool other_name_stored = false;
  RecordCount record_count = 0;
  std::vector<std::string> first_names;  // at most listed_names_shown, in the listing's order
};
// Read-only, as read_stored_records reads; empty with the reason in failure
// as it is.
std::optional<StoredSelection> find_stored_selection(const char* data_file, const char* name,
                                                     std::string& failure, const char* other_name = nullptr);
// Adds name to the first names of a listing kept in first (at most limit,
// sorted as the listing sorts them), names being offered in file order.
void keep_first_listed(std::vector<std::string>& first, size_t limit, const std::string& name);
// The stored record of exactly this name, if any, in the record file
// opened first if it is not open, as a deletion opens it: a check made
// before a deletion reads the file the deletion changes.
std::optional<EngineRecord> find_stored_record(RecordFileState& records, const char* name,
                                              const char* data_file);
// At most the first 10 characters, byte by byte, a terminator ending it.
int compare_names(const char* a, const char* b);
