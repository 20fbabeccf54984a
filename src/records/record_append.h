// A new engine added to the end of the record file in one all-or-nothing
// change of the whole file (record_io.h), for the command line: nothing is
// written when an engine of exactly that name is already stored, and the
// engines stored keep their bytes and their order.
//
// The file must already exist as a regular file: nothing is created and no
// question is asked. The append holds the lock of the file's changes
// (record_io.h) and looks for the name in the file as it then stands, so
// a name another program stored meanwhile is never stored twice. A file
// that holds max_record_count records already takes no more: a message,
// status 1. The record file is open only while it works, in a
// state of its own, closed again before it returns. A failure to open, read or
// write the file ends the program (status 1) with the record file's own
// messages, the file as it was.
#pragma once

#include "records/engine_record.h"

enum class AppendOutcome {
  stored,
  name_taken,  // a record of exactly this name is stored: the file is unchanged
};

AppendOutcome append_new_record(const char* data_file, const EngineRecord& record);
