// The command-line reports: the notching table (--report) and the motion of
// one setting (--motion) of an engine in "lkw_data.dat" in the current
// folder, printed on the standard output, or the report to print as a PDF
// (report_pdf.h). The record file is only read; nothing is written but the
// PDF.
//
//   linkwright --report NAME [--angles FROM:TO:STEP] [--equal-lead ANGLE] [--csv | --pdf FILE]
//   linkwright --motion NAME --angle A [--equal-lead ANGLE]
//
// Exit status: 0 with the report printed; 1 with a message on the standard
// error when the file cannot be read, no engine matches the name (the
// message lists the names there are) or the gear cannot be assembled where
// the report needs it; 2 with the usage for a bad command line.
#pragma once

#include <optional>
#include <vector>

#include "records/engine_record.h"

// True when the command line asks for one of the reports (--report or
// --motion anywhere in it); the rest of the program then has no part in it.
bool is_report_command(int argc, char** argv);

int run_report_command(int argc, char** argv);

// The record the program's engine selection loads for this name, from the
// records of the file in their order (selected_record, record_file.h): the
// one of exactly that name, otherwise the first whose name agrees with it
// in the first four characters (a shorter name must match exactly, its
// terminator taking part). Empty when none does.
std::optional<EngineRecord> select_stored_engine(const std::vector<EngineRecord>& records, const char* name);
