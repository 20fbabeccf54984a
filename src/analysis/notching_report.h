// The notching table and one setting's motion as text for the command
// line: a table to read, or CSV (RFC 4180: a header row, one record per
// setting or position, CRLF line ends) for a spreadsheet. Pure formatting.
//
// In the CSV a figure that cannot be computed is an empty field; numbers
// are written to nine significant digits, far finer than any dimension is
// typed, so a spreadsheet sees the differences between settings (it does
// not get the computed doubles back bit for bit).
#pragma once

#include <span>
#include <string>

#include "analysis/figures_of_merit.h"
#include "analysis/notching_table.h"

// The CSV header of the notching table, field by field, without line end.
extern const char* const notching_csv_header;

std::string notching_csv(std::span<const NotchingRow> rows);

// The table with a line of headings, each row one line, a locked setting
// saying where it locks; then the figures of merit.
std::string notching_text(std::span<const NotchingRow> rows, const FiguresOfMerit& merit);

// The 180 positions of one sweep: crank angle (2 degrees a position, as in
// "results.txt"), piston, valve less the valve reference, then x and y of
// each joint of the gear (joint 12, which is no joint, left out).
std::string motion_csv(const MotionTable& motion, double equal_lead_offset);

// One CSV field: as it is, or quoted (quotes doubled) when it holds a comma,
// a quote, a carriage return or a line feed.
std::string csv_field(const std::string& text);
