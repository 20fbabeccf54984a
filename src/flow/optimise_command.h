// The optimiser on the command line: the dimensions of a stored engine that
// give equal cut-offs at both cylinder ends, searched within bounds
// (analysis/optimiser.h), and the best gear appended to "lkw_data.dat" as
// a new engine through the record file's all-or-nothing store.
//
//   linkwright --optimise NAME --save-as NEWNAME [--vary 9,11,12]
//              [--bounds 9=3.5:4.2,12=-0.5:0] [--angles F:T:S] [--equal-lead A]
//              [--slip-limit X|none] [--lead-band LO:HI] [--full-cut-off PCT]
//              [--seed N] [--threads N] [--csv]
//
// Prints the bounds, the dimensions and the figures before and after (or as
// CSV: a row per dimension, then the notching tables before and after);
// progress on the standard error when that is a terminal.
//
// Exit status: 0 with the gear stored; 1 with a message when the file
// cannot be read or written, no engine matches NAME, NEWNAME is already
// stored, the engine's gear does not assemble over the range, or no gear
// within the bounds meets the constraints; 2 with the usage for a bad
// command line (a bounds that leave out the engine's own value among them).
// The record file is unchanged unless the status is 0.
#pragma once

// True when --optimise stands anywhere in the command line.
bool is_optimise_command(int argc, char** argv);

int run_optimise_command(int argc, char** argv);
