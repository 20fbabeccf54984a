// Two stored engines side by side (--compare), printed on the standard
// output; the record file is only read and nothing is written.
//
//   linkwright --compare NAME1 NAME2 [--angles FROM:TO:STEP] [--equal-lead ANGLE]
//              [--by-cut-off] [--csv]
//
// Each engine is taken by the engine selection's rule and evaluated exactly
// as --report evaluates it (its own mid-gear, its own valve reference for
// equal leads at ANGLE, the settings from its own mid-gear), so each table
// printed is the one "--report NAME" prints with the same options. Printed:
// the two dimension lists with the differing ones marked, both notching
// tables (on the cut-off basis one table, the engines' rows paired target
// by target), and both sets of figures of merit.
//
// CSV (RFC 4180, CRLF line ends), three tables with an empty line between:
//   dimension,name,first,second,differs     one row per dimension, the values
//                                            exactly as stored
//   engine,<the --report --csv columns>      the rows of both engines paired:
//                                            setting by setting, or on the
//                                            cut-off basis target by target
//   figure,first,first_at_deg,second,second_at_deg
//                                            mid-gear and the figures of merit
//
// Exit status as --report: 0 with the comparison; 1 when the file cannot be
// read, a name matches no engine, both names take the same engine, or a
// gear cannot be set at mid-gear or at the equal-lead setting; 2 with the
// usage for a bad command line.
#pragma once

// True when --compare stands anywhere in the command line.
bool is_compare_command(int argc, char** argv);

int run_compare_command(int argc, char** argv);
