// What the command-line commands (the reports, the optimiser) share in
// reading their arguments and in writing their answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/notching_settings.h"
#include "model/core/model_core.h"
#include "records/engine_record.h"
#include "records/record_file.h"

namespace cli {

// A whole argument as a finite decimal number (digits, a point, a sign, an
// exponent), or nothing.
std::optional<double> parse_number(std::string_view text);
// FROM:TO:STEP in degrees, each a number.
std::optional<NotchingRange> parse_angles(std::string_view text);
// Empty when a setting of deg degrees from mid-gear can be swept.
std::optional<std::string> angle_fault(double deg);
// The names of the records, sorted as the selection lists them, each in
// quotes: "A", "B"; after the first listed_names_shown (record_file.h),
// "and N more", so the text stays short at any size of the file.
std::string listed_names(const std::vector<EngineRecord>& records);
std::string listed_names(const StoredSelection& stored);
// Degrees with one decimal, as the summary shows a setting.
std::string degrees(double deg);
// "it locks at crank angle 120 deg (the hanger cannot ...)".
std::string lock_text(const SweepFailure& f);
// The text on the standard output as it stands.
void print(const std::string& text);
// "linkwright: message" on the standard error; gives the failure's status, 1.
int failure(const std::string& message);

// A number in a printf pattern that takes one double ("%.3f").
std::string formatted_number(const char* pattern, double value);
// The shortest decimal that reads back as exactly this double, for a CSV
// that hands a stored value on unchanged.
std::string exact_decimal(double value);

// An argument "--name=value" as its name and the value after the "=";
// any other argument as it stands, with no value.
struct SplitArgument {
  std::string_view name;
  std::optional<std::string_view> inline_value;
};
SplitArgument split_argument(std::string_view arg);

// Whether the command line holds the option, alone or with its value after
// an "=" (--compare, --compare=NAME).
bool has_option(int argc, char** argv, std::string_view option);
// A command's --help anywhere on its line: its usage on the standard
// output; true when it was printed (the command then ends with status 0).
bool printed_help(int argc, char** argv, const char* usage);


}  // namespace cli
