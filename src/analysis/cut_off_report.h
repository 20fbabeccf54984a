// The settings by cut-off as text and CSV for the command line: one row per
// target cut-off, forward gear then back gear, each found row laid out
// exactly as the notching table lays out a row (its text and its CSV come
// from notching_report, so the two tables never differ in a column), with
// the target in front; a target that has no setting says why. Pure
// formatting.
//
// CSV (RFC 4180, CRLF line ends): the columns
//   target_cut_off_pct,gear,found,not_found_reason,mean_cut_off_pct
// then every column of the notching table's CSV (notching_csv_header); a
// target not found has "no" in found, the reason, and every other field
// empty.
#pragma once

#include <string>
#include <vector>

#include "analysis/cut_off_settings.h"
#include "analysis/figures_of_merit.h"

extern const char* const cut_off_csv_columns;

// The whole header row, without line end.
std::string cut_off_csv_header();
// One record per target, forward gear then back gear, without line ends.
std::vector<std::string> cut_off_csv_records(const CutOffSettings& settings);
// The header and the records, each line ending in CR LF.
std::string cut_off_csv(const CutOffSettings& settings);

// The text table in pieces, so two engines' rows can be laid side by side
// target by target.
struct CutOffTextLines {
  std::vector<std::string> heading;  // the column headings
  std::vector<std::string> forward;  // one line per target
  std::vector<std::string> back;
  std::string forward_title;         // "Forward gear (settings 0.0 to 25.0 deg)"
  std::string back_title;
  std::string figures;               // the figures of merit, as the notching table gives them
};
CutOffTextLines cut_off_text_lines(const CutOffSettings& settings, const FiguresOfMerit& merit);

// A gear's title for the range searched: "Forward gear: settings 0.0 to
// 25.0 deg" (direction +1), "Back gear: settings below 0.0 down to -25.0
// deg" (-1), or that the range holds no setting of it.
std::string cut_off_gear_title(const NotchingRange& range, int16_t direction);

// The headings, each gear's title and rows, an empty line, the figures.
std::string cut_off_text(const CutOffSettings& settings, const FiguresOfMerit& merit);
