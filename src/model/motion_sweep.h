// The sweep over the 180 crank positions and the results file, as the
// program runs them on its pass's solution.
#pragma once

#include <cstdint>
#include <string>

#include "model/core/gear_model.h"
#include "model/pass_solution.h"

constexpr const char* results_file_name = "results.txt";

// Resets the link extremes, then solves positions 0 to 179 in order with
// the model core and copies them into the pass; leaves crank_index at
// 180. A gear that cannot be assembled keeps the positions solved before
// the one that failed, leaves crank_index there and ends the program with
// the message naming the crank angle (one key, status 1).
void run_motion_sweep(PassSolution& pass, GearModel& gear, int16_t direction);
// equal_lead_offset = mean of the valve at the two dead centres (0 and 90).
void compute_equal_lead_offset(PassSolution& pass);
// Writes "results.txt", shifting the valve values of the table in place by
// equal_lead_offset. The file is replaced all at once (a link at the name
// is replaced, not written through). A file that cannot be created: "Cannot
// open Results file\n" on stdout, one that cannot be written: "Cannot write
// Results file: <reason>\n"; either way the program ends with status 1 and the
// table stays as solved.
void write_results_file(PassSolution& pass, const char* engine_name);
// Position 180 becomes a copy of position 0 in both motion arrays.
void close_motion_cycle(PassSolution& pass);

// The one place that puts text into "results.txt": replaces the file with
// text, or ends the program with the message for a file that cannot be
// created or written (status 1).
void write_results_text(const std::string& text);
