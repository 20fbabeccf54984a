// --compare: two stored engines evaluated as --report evaluates each, and
// printed side by side.
#include "flow/compare_command.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/cut_off_report.h"
#include "analysis/gear_comparison.h"
#include "analysis/notching_report.h"
#include "flow/command_options.h"
#include "flow/engine_report.h"
#include "model/core/angles.h"
#include "model/core/gear_dimensions.h"
#include "records/record_file.h"

using namespace cli;

namespace {

// Goes to the standard output for --help and to the standard error after a bad command line. The
// default angles and the 15 to 75 % targets are spelled out in the text, so a change to either in
// the code needs the same change here.
constexpr const char* compare_usage =
    "Usage: linkwright --compare NAME1 NAME2 [--angles FROM:TO:STEP] [--equal-lead ANGLE]\n"
    "                  [--by-cut-off] [--csv]\n"
    "\n"
    "Sets two engines of lkw_data.dat in the current folder side by side, each\n"
    "taken as the engine selection takes it (the first four letters will do, case\n"
    "sensitive) and evaluated as --report evaluates it: its own mid-gear, its own\n"
    "valve reference for equal leads at ANGLE (default 0), the settings counted\n"
    "from its own mid-gear. Prints the two dimension lists with the differing ones\n"
    "marked (*), both notching tables and both sets of figures of merit. The two\n"
    "names must take two different engines. Nothing is written.\n"
    "\n"
    "  --angles F:T:S  the settings from F to T in steps of S degrees (-25:25:5)\n"
    "  --equal-lead A  the setting of the valve reference for equal leads (0)\n"
    "  --by-cut-off    the settings where the mean cut-off of the two ends is 15,\n"
    "                  20, ..., 75 % (forward and back gear, found within F to T),\n"
    "                  the two engines' rows paired target by target\n"
    "  --csv           three CSV tables (RFC 4180), an empty line between them:\n"
    "                  the dimensions, the rows of both engines paired, the figures\n"
    "\n"
    "Exit status: 0 with the comparison, 1 when the file cannot be read, an engine\n"
    "is not there, both names take the same engine or a gear cannot be assembled,\n"
    "2 for a bad command line.\n";

constexpr NotchingRange default_angles{-25, 25, 5};

// The member initialisers are the defaults, so parsing touches only what the command line names.
// After a successful parse both names are non-empty; after a failed one the struct may be half
// filled and must not be used.
struct CompareOptions {
  std::array<std::string, 2> names;
  NotchingRange angles = default_angles;
  double equal_lead_deg = 0;
  bool by_cut_off = false;
  bool csv = false;
};

// Status 2 is kept for a bad command line and comes with the usage; failures met after parsing go
// through compare_failure with status 1 and the message alone.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "linkwright: %s\n\n%s", message.c_str(), compare_usage);
  return 2;
}

int compare_failure(const std::string& message) {
  std::fprintf(stderr, "linkwright: %s\n", message.c_str());
  return 1;
}

// An engine name never starts with "-" (a name is made of the characters
// from '0' to 'z'), so an option standing where a name should be means the
// name was left out.
bool can_be_a_value(const char* arg) { return !std::string_view(arg).starts_with("--"); }

// Walks the arguments once, left to right, and stops at the first fault. Gives 0 with o filled, or
// the status 2 of usage_error, which has already printed the message, so the caller only has to
// return it.
int parse_compare_options(int argc, char** argv, CompareOptions& o) {
  bool seen_compare = false, seen_angles = false, seen_lead = false;
  // Marks the option as seen and answers whether this was the first time, so a repeated option is
  // refused instead of silently replacing the earlier value.
  auto once = [](bool& seen) {
    const bool first = !seen;
    seen = true;
    return first;
  };
  for (int i = 1; i < argc; ++i) {
    // arg and inline_value are views into argv, which outlives the loop; name is an owned copy
    // because the messages are joined with +.
    const auto [arg, inline_value] = split_argument(argv[i]);
    const std::string name(arg);
    if (arg == "--report" || arg == "--motion" || arg == "--optimise")
      return usage_error("--compare and " + name + " are two commands: ask for one");

    if (arg == "--compare") {
      if (!once(seen_compare)) return usage_error("--compare is given twice");
      // Two names: NAME1 NAME2, or --compare=NAME1 NAME2.
      std::string first, second;
      if (inline_value) {
        first = std::string(*inline_value);
      } else if (i + 1 < argc && can_be_a_value(argv[i + 1])) {
        // The increment consumes the name, so the loop does not meet it again as an unknown
        // argument.
        first = argv[++i];
      }
      if (i + 1 < argc && can_be_a_value(argv[i + 1])) second = argv[++i];
      // Catches a name left out, an option standing in its place, and an empty one: "--compare= B"
      // leaves first empty and fails here.
      if (first.empty() || second.empty()) return usage_error("--compare needs two engine names");
      o.names = {first, second};
      continue;
    }
    if (arg == "--csv" || arg == "--by-cut-off") {
      // As in --report, a flag said twice is said once.
      if (inline_value) return usage_error(name + " takes no value");
      (arg == "--csv" ? o.csv : o.by_cut_off) = true;
      continue;
    }
    // From here on only the two options that take a value are left, so the code below reads the
    // value once for both and then branches.
    if (arg != "--angles" && arg != "--equal-lead") return usage_error("unknown argument '" + name + "' for --compare");

    // Only two dashes mark an option, so a negative value can follow as its own argument:
    // "--equal-lead -10" takes "-10", and "--angles -25:25:5" works as well.
    std::string value;
    if (inline_value) {
      value = std::string(*inline_value);
    } else if (i + 1 < argc && can_be_a_value(argv[i + 1])) {
      value = argv[++i];
    }
    if (value.empty()) return usage_error(name + " needs a value");
    if (arg == "--angles") {
      if (!once(seen_angles)) return usage_error(name + " is given twice");
      const std::optional<NotchingRange> r = parse_angles(value);
      if (!r) return usage_error("--angles wants FROM:TO:STEP in degrees, not '" + value + "'");
      // parse_angles checks only the form, three numbers between colons; whether the range can be
      // used is decided here, before it reaches the options.
      if (const auto fault = notching_range_fault(*r)) return usage_error("--angles: " + *fault);
      o.angles = *r;
    } else {
      if (!once(seen_lead)) return usage_error(name + " is given twice");
      const std::optional<double> deg = parse_number(value);
      if (!deg) return usage_error(name + " wants an angle in degrees, not '" + value + "'");
      if (const auto fault = angle_fault(*deg)) return usage_error(name + ": " + *fault);
      o.equal_lead_deg = *deg;
    }
  }
  if (!seen_compare) return usage_error("--compare needs two engine names");
  return 0;
}


// Text longer than the width is returned whole, never cut, so an overlong entry pushes its line
// out of step but loses nothing.
std::string padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string right(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Whole-number dimensions print without decimals, the others with six; the CSV uses exact_decimal
// instead, so this text is for reading and may round.
std::string value_text(int dimension, double value) {
  return formatted_number(is_whole_number(dimension) ? "%.0f" : "%.6f", value);
}

double mid_gear_deg(const ComparedGear& g) { return degrees_from_radians(g.trial.input.mid_gear_angle); }

// Splits at each end mark and drops the marks. A mark at the very end adds no empty last line:
// "a\r\nb\r\n" gives "a" and "b". The mark must not be empty, or the search would never move on.
std::vector<std::string> lines_of(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  for (size_t from = 0; from < text.size();) {
    const size_t to = text.find(end, from);
    lines.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) break;
    from = to + end.size();
  }
  return lines;
}

// Everything the two output forms need, filled step by step in run_compare_command. Index 0 is the
// first name given and index 1 the second, in engines and in comparison.gears alike.
struct Compared {
  std::array<NamedEngine, 2> engines;
  GearComparison comparison;
  // Borrowed, not owned: the options must outlive this struct.
  const CompareOptions* options = nullptr;
  ComparisonBasis basis() const { return comparison.basis; }
};

// --- text --------------------------------------------------------------------

std::string dimension_list(const Compared& c) {
  // At least 14 columns, and two more than the longer name, so a blank gap stays between the
  // headings: names up to 12 characters give 14, one of 20 gives 22.
  const size_t width = std::max<size_t>(
      14, 2 + std::max(c.engines[0].name.size(), c.engines[1].name.size()));
  std::string out = "Dimensions (* where the two differ)\n";
  // Nine characters stand before the name column here, and the rows must match: three for the
  // mark, four for the number and two blanks.
  out += "      #  " + padded("Dimension", 22) + right(c.engines[0].name, width) + right(c.engines[1].name, width) +
         "\n";
  for (int d = 0; d < dimension_count; ++d) {
    const bool differs = c.comparison.differs[static_cast<size_t>(d)];
    out += std::string(differs ? "  *" : "   ") + right(std::to_string(d), 4) + "  " +
           padded(dimension_short_names[static_cast<size_t>(d)], 22) +
           right(value_text(d, dimension_value(c.engines[0].record.gear, d)), width) +
           right(value_text(d, dimension_value(c.engines[1].record.gear, d)), width) + "\n";
  }
  // Mid-gear is not one of the numbered dimensions, so it is compared here, exactly and before
  // rounding; a star can therefore stand beside two values that print alike to three decimals.
  const double a = mid_gear_deg(c.comparison.gears[0]), b = mid_gear_deg(c.comparison.gears[1]);
  out += std::string(a != b ? "  *" : "   ") + "      " + padded("Mid-gear, deg", 22) +
         right(formatted_number("%.3f", a), width) + right(formatted_number("%.3f", b), width) + "\n";
  return out;
}

// An absent figure prints as "-", so its line stays in the table and the two engines' columns keep
// their places.
std::string at_setting(const std::optional<FigureAtSetting>& f, const char* pattern, const char* unit) {
  if (!f) return "-";
  return formatted_number(pattern, f->value) + unit + " at " + degrees(f->angle_deg) + " deg";
}

std::string lead_text(const FiguresOfMerit& m) {
  if (!m.lead_min || !m.lead_max) return "-";
  return formatted_number("%.3f", m.lead_min->value) + " to " + formatted_number("%.3f", m.lead_max->value);
}

std::string figures_side_by_side(const Compared& c) {
  const FiguresOfMerit& a = c.comparison.gears[0].merit;
  const FiguresOfMerit& b = c.comparison.gears[1].merit;
  const size_t width = std::max<size_t>(24, 2 + std::max(c.engines[0].name.size(), c.engines[1].name.size()));
  std::string out;
  // The first two columns are padded and the last is not, so no line ends in filler. The longest
  // label, "Largest cut-off difference, forward gear", has 40 characters and leaves two blanks
  // within the 42.
  auto line = [&](const std::string& what, const std::string& first, const std::string& second) {
    out += "  " + padded(what, 42) + padded(first, width) + second + "\n";
  };
  out += "Figures of merit side by side\n";
  line("", c.engines[0].name, c.engines[1].name);
  line(c.basis() == ComparisonBasis::cut_off ? "Rows found by cut-off (15 to 75 %)"
                                             : "Working settings (cut-off 15 to 75 %)",
       std::to_string(a.working_settings), std::to_string(b.working_settings));
  line("Largest cut-off difference, forward gear", at_setting(a.forward_cut_off_difference, "%.2f", " %"),
       at_setting(b.forward_cut_off_difference, "%.2f", " %"));
  line("Largest cut-off difference, back gear", at_setting(a.back_cut_off_difference, "%.2f", " %"),
       at_setting(b.back_cut_off_difference, "%.2f", " %"));
  line("Lead", lead_text(a), lead_text(b));
  line("Largest die slip", at_setting(a.largest_die_slip, "%.3f", ""), at_setting(b.largest_die_slip, "%.3f", ""));
  return out;
}

// The two engines' rows by cut-off, target by target, each line the
// report's own with the engine's name put in after the target.
std::string paired_cut_off_table(const Compared& c) {
  // Needs by_cut_off filled for both gears, since it is dereferenced without a test; text_output
  // calls this on the cut-off basis only.
  std::array<CutOffTextLines, 2> t;
  for (size_t k = 0; k < 2; ++k)
    t[k] = cut_off_text_lines(*c.comparison.gears[k].by_cut_off, c.comparison.gears[k].merit);
  const size_t width = 2 + std::max(c.engines[0].name.size(), c.engines[1].name.size());
  constexpr size_t target_width = 8;  // "    15 %", in front of every row
  // Cuts the line after the target and puts the name between: "    15 %", two blanks, the padded
  // name, then the rest. The line must be at least target_width long, as substr throws when its
  // start lies past the end.
  auto with_name = [&](const std::string& line, const std::string& name) {
    return line.substr(0, target_width) + "  " + padded(name, width) + line.substr(target_width);
  };
  std::string out;
  // The first engine's heading serves both. "Engine" goes on its last line only; the lines above
  // get blanks of the same width, so every column moves by the same amount.
  for (size_t h = 0; h < t[0].heading.size(); ++h)
    out += with_name(t[0].heading[h], h + 1 == t[0].heading.size() ? "Engine" : "") + "\n";
  auto side = [&](const std::string& title, const std::vector<std::string>& first,
                  const std::vector<std::string>& second) {
    out += title + "\n";
    // Rows are matched by position and not by reading the target, so row k must be the same target
    // in both lists; the loop ends with the shorter one.
    for (size_t k = 0; k < first.size() && k < second.size(); ++k) {
      out += with_name(first[k], c.engines[0].name) + "\n";
      out += with_name(second[k], c.engines[1].name) + "\n";
    }
  };
  side(t[0].forward_title, t[0].forward, t[1].forward);
  side(t[0].back_title, t[0].back, t[1].back);
  return out;
}

std::string text_output(const Compared& c) {
  const CompareOptions& o = *c.options;
  std::string out = "Comparison of two engines, each evaluated as --report evaluates it:\n";
  for (const NamedEngine& e : c.engines) out += "  the " + e.took() + "\n";
  out += "\n" + dimension_list(c) + "\n";
  // By setting, each engine gets its whole report, figures included. By cut-off, the two headings
  // come first and a single table follows, because its rows are interleaved.
  if (c.basis() == ComparisonBasis::setting) {
    for (size_t k = 0; k < 2; ++k)
      out += report_text(c.engines[k], c.comparison.gears[k], o.equal_lead_deg, o.angles, c.basis()) + "\n";
  } else {
    // Each report's heading (its empty line included), then the rows.
    for (size_t k = 0; k < 2; ++k)
      out += report_heading(c.engines[k], c.comparison.gears[k], o.equal_lead_deg, o.angles, c.basis());
    out += paired_cut_off_table(c) + "\n";
  }
  out += figures_side_by_side(c);
  return out;
}

// --- CSV ---------------------------------------------------------------------

constexpr const char* csv_line_end = "\r\n";

// Builds the three tables in one string. Lines end in CRLF throughout, and the empty line between
// tables is one extra csv_line_end put before the next table's column names.
std::string csv_output(const Compared& c) {
  std::string out = std::string("dimension,name,first,second,differs") + csv_line_end;
  for (int d = 0; d < dimension_count; ++d)
    out += std::to_string(d) + "," + csv_field(dimension_short_names[static_cast<size_t>(d)]) + "," +
           exact_decimal(dimension_value(c.engines[0].record.gear, d)) + "," +
           exact_decimal(dimension_value(c.engines[1].record.gear, d)) + "," +
           (c.comparison.differs[static_cast<size_t>(d)] ? "yes" : "no") + csv_line_end;

  // Each engine's rows exactly as --report --csv writes them, paired.
  std::array<std::vector<std::string>, 2> rows;
  for (size_t k = 0; k < 2; ++k) rows[k] = lines_of(report_csv(c.comparison.gears[k], c.basis()), csv_line_end);
  // One line of column names serves both engines, since both CSVs come from the same basis; at()
  // throws if there is no line at all.
  out += csv_line_end + std::string("engine,") + rows[0].at(0) + csv_line_end;
  // The row is the outer loop and the engine the inner one, so the output runs first engine row 1,
  // second engine row 1, first engine row 2, and so on.
  for (size_t r = 1; r < rows[0].size() && r < rows[1].size(); ++r)
    for (size_t k = 0; k < 2; ++k) out += csv_field(c.engines[k].name) + "," + rows[k][r] + csv_line_end;

  out += csv_line_end + std::string("figure,first,first_at_deg,second,second_at_deg") + csv_line_end;
  // Figures are calculated, so nine significant digits are printed; the stored dimensions above go
  // through exact_decimal to read back unchanged.
  auto number = [](double v) { return formatted_number("%.9g", v); };
  // An absent figure leaves its value and its angle empty but keeps the commas: with both absent
  // the line is "lead_min,,,,", still five fields.
  auto figure = [&](const char* name, const std::optional<FigureAtSetting>& a,
                    const std::optional<FigureAtSetting>& b) {
    out += std::string(name) + "," + (a ? number(a->value) + "," + number(a->angle_deg) : ",") + "," +
           (b ? number(b->value) + "," + number(b->angle_deg) : ",") + csv_line_end;
  };
  const FiguresOfMerit& a = c.comparison.gears[0].merit;
  const FiguresOfMerit& b = c.comparison.gears[1].merit;
  // Mid-gear and the count of working settings belong to no setting, so their two angle fields
  // stay empty: "mid_gear_deg,12,,15,".
  out += "mid_gear_deg," + number(mid_gear_deg(c.comparison.gears[0])) + ",," +
         number(mid_gear_deg(c.comparison.gears[1])) + "," + csv_line_end;
  out += "working_settings," + std::to_string(a.working_settings) + ",," + std::to_string(b.working_settings) + "," +
         csv_line_end;
  figure("forward_cut_off_difference_pct", a.forward_cut_off_difference, b.forward_cut_off_difference);
  figure("back_cut_off_difference_pct", a.back_cut_off_difference, b.back_cut_off_difference);
  figure("lead_min", a.lead_min, b.lead_min);
  figure("lead_max", a.lead_max, b.lead_max);
  figure("largest_die_slip", a.largest_die_slip, b.largest_die_slip);
  return out;
}

}  // namespace

bool is_compare_command(int argc, char** argv) { return has_option(argc, argv, "--compare"); }

int run_compare_command(int argc, char** argv) {
  // Asked before parsing, so --help answers with status 0 even when the rest of the line is wrong.
  if (printed_help(argc, argv, compare_usage)) return 0;
  CompareOptions o;
  if (const int status = parse_compare_options(argc, argv, o); status != 0) return status;

  // This local name hides cli::failure inside the function, so errors here are reported through
  // compare_failure.
  std::string failure;
  Compared c;
  // o lives in this function's frame until after the printing, which keeps the pointer valid.
  c.options = &o;
  for (size_t k = 0; k < 2; ++k) {
    // The names are looked up in the order given and the first failure ends the command, so a
    // fault in the second is reported only once the first is found.
    std::optional<NamedEngine> e = named_engine(o.names[k], failure);
    if (!e) return compare_failure(failure);
    c.engines[k] = std::move(*e);
  }
  // Two names that take one record would print one engine twice over; the
  // prefix rule makes that easy to do unawares. The selection takes the
  // first record of a name, so two names take one record when they take
  // one stored name.
  if (c.engines[0].name == c.engines[1].name)
    return compare_failure("\"" + o.names[0] + "\" and \"" + o.names[1] + "\" both take the engine \"" +
                           c.engines[0].name + "\" from " + data_file_name +
                           ": name two different engines to compare");

  NotchingWorkspace workspace;
  compare_gears(c.engines[0].record.gear, c.engines[1].record.gear, o.equal_lead_deg, o.angles,
                o.by_cut_off ? ComparisonBasis::cut_off : ComparisonBasis::setting, workspace, c.comparison);
  // Both trials are checked before anything is printed, so a gear that cannot be assembled leaves
  // the standard output empty instead of holding half a comparison.
  for (size_t k = 0; k < 2; ++k)
    if (const auto stopped = trial_failure(c.engines[k], c.comparison.gears[k].trial, o.equal_lead_deg))
      return compare_failure(*stopped);

  if (o.csv) {
    // The engines taken are named on the standard error, so the standard output holds nothing but
    // CSV and can be piped or saved as it is.
    std::fprintf(stderr, "linkwright: the %s and the %s\n", c.engines[0].took().c_str(), c.engines[1].took().c_str());
    print(csv_output(c));
  } else {
    print(text_output(c));
  }
  // Output is buffered, so a full disk may show only at the flush, while ferror catches a write
  // that failed earlier; without both tests a cut-off result could end with status 0.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
    return compare_failure(std::string("cannot write the comparison: ") + std::strerror(errno));
  return 0;
}
