/*
 * Turns command-line words into numbers, ranges and option names, and turns results back into text
 * for the terminal. The parsers answer bad input with an empty optional and print nothing, so the
 * calling command words its own error. An angle range passes through the single-number parser part
 * by part, and both ways of listing names end in one routine that quotes and counts them. No state
 * is kept between calls.
 */
#include "flow/command_options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "records/record_file.h"

namespace cli {

std::optional<double> parse_number(std::string_view text) {
  const std::string s(text);
  // strtod would also take hexadecimal, "inf" and "nan", and leading blanks.
  if (s.empty() || s.find_first_not_of("0123456789.+-eE") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  // strtod leaves errno untouched on success, so a stale ERANGE would make the test below refuse a
  // good number.
  errno = 0;
  const double value = std::strtod(s.c_str(), &end);
  // The end test refuses text that is a number only at its start: "5-3" passes the character
  // filter, but strtod stops after the 5.
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<NotchingRange> parse_angles(std::string_view text) {
  const size_t a = text.find(':');
  // Without a first colon b becomes npos too, so one test covers either colon missing. For
  // "-25:25:5" a is 3 and b is 6, which gives the parts "-25", "25" and "5".
  const size_t b = a == std::string_view::npos ? a : text.find(':', a + 1);
  if (b == std::string_view::npos || text.find(':', b + 1) != std::string_view::npos) return std::nullopt;
  const auto from = parse_number(text.substr(0, a));
  const auto to = parse_number(text.substr(a + 1, b - a - 1));
  const auto step = parse_number(text.substr(b + 1));
  if (!from || !to || !step) return std::nullopt;
  return NotchingRange{*from, *to, *step};
}

std::optional<std::string> angle_fault(double deg) {
  if (std::fabs(deg) > max_notching_angle_deg) {
    char text[96];
    std::snprintf(text, sizeof text, "must lie within %g degrees of mid-gear", max_notching_angle_deg);
    return std::string(text);
  }
  return std::nullopt;
}

namespace {

std::string quoted_list(const std::vector<std::string>& first, RecordCount total) {
  std::string list;
  for (const std::string& n : first) list += (list.empty() ? "" : ", ") + ("\"" + n + "\"");
  // With 12 records and 5 names kept, the list ends in "and 7 more".
  const RecordCount more = total - static_cast<RecordCount>(first.size());
  if (more > 0) list += " and " + std::to_string(more) + " more";
  return list;
}

}  // namespace

std::string listed_names(const std::vector<EngineRecord>& records) {
  std::vector<std::string> first;
  for (const EngineRecord& r : records) keep_first_listed(first, listed_names_shown, record_name(r));
  return quoted_list(first, static_cast<RecordCount>(records.size()));
}

std::string listed_names(const StoredSelection& stored) { return quoted_list(stored.first_names, stored.record_count); }

std::string degrees(double deg) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", deg);
  return text;
}

std::string lock_text(const SweepFailure& f) {
  return "it locks at crank angle " + std::to_string(f.crank_angle_deg) + " deg (" +
         assembly_fault_text(f.fault) + ")";
}

void print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int failure(const std::string& message) {
  std::fprintf(stderr, "linkwright: %s\n", message.c_str());
  return 1;
}

bool has_option(int argc, char** argv, std::string_view option) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The size test must come before the index, and the "=" test keeps "--compared" from passing
    // as "--compare".
    if (arg == option || (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '='))
      return true;
  }
  return false;
}

bool printed_help(int argc, char** argv, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help") {
      std::fputs(usage, stdout);
      return true;
    }
  }
  return false;
}

std::string formatted_number(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string exact_decimal(double value) {
  // Stops at the first length that reads back equal: 0.1 ends at once as "0.1", since %g drops
  // trailing zeros. 17 digits are enough for any IEEE double, so the last resort needs no check.
  for (int digits = 6; digits < 17; ++digits) {
    const std::string text = formatted_number(("%." + std::to_string(digits) + "g").c_str(), value);
    if (std::strtod(text.c_str(), nullptr) == value) return text;
  }
  return formatted_number("%.17g", value);
}

SplitArgument split_argument(std::string_view arg) {
  // "--angles=" gives an empty value, not a missing one; callers can tell the two apart.
  if (arg.starts_with("--"))
    if (const size_t eq = arg.find('='); eq != std::string_view::npos) return {arg.substr(0, eq), arg.substr(eq + 1)};
  return {arg, std::nullopt};
}

}  // namespace cli
