// --optimise: the optimiser's search for a stored engine, its findings
// printed, the best gear stored as a new engine.
#include "flow/optimise_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/notching_report.h"
#include "analysis/optimiser.h"
#include "display/what_if_dimensions.h"
#include "flow/command_options.h"
#include "flow/engine_report.h"
#include "flow/report_command.h"
#include "platform/program_end.h"
#include "records/record_append.h"
#include "records/record_deletion.h"
#include "records/record_file.h"

using namespace cli;

namespace {

// The default figures in this text are written by hand, so a change to default_angles,
// max_name_length or a default in Options has to be repeated here.
constexpr const char* optimise_usage =
    "Usage: linkwright --optimise NAME --save-as NEWNAME [--vary D,D,...]\n"
    "                  [--bounds D=LOW:HIGH,...] [--angles FROM:TO:STEP]\n"
    "                  [--equal-lead ANGLE] [--slip-limit X|none] [--lead-band LOW:HIGH]\n"
    "                  [--full-cut-off PCT] [--seed N] [--threads N] [--csv]\n"
    "\n"
    "Searches for the dimensions of the engine NAME in lkw_data.dat (taken as the\n"
    "engine selection takes it) that give the smallest difference between the\n"
    "head-end and the crank-end cut-off over the working settings (mean cut-off\n"
    "15 to 75 %) of forward and back gear, each gear tried evaluated as a new pass\n"
    "would evaluate it, and stores the best as a new engine NEWNAME (at most 15\n"
    "letters or digits). Every setting of the range must assemble.\n"
    "\n"
    "  --vary D,...      the dimensions moved, by their numbers on the linkage\n"
    "                    diagram (default 6,7,8,9,11,12: the suspension)\n"
    "  --bounds D=L:H,.. the range of a dimension moved (default: a length its\n"
    "                    value plus or minus a tenth of the eccentric rod, the\n"
    "                    advance plus or minus 5 deg)\n"
    "  --angles F:T:S    the settings looked at, degrees from mid-gear (-25:25:5)\n"
    "  --equal-lead A    the setting of the valve reference for equal leads (0)\n"
    "  --slip-limit X    the largest die slip at most X (default: the engine's\n"
    "                    own); none: not limited\n"
    "  --lead-band L:H   every lead of the working settings from L to H\n"
    "  --full-cut-off P  the cut-off of both ends at least P % at the range's two\n"
    "                    end settings\n"
    "  --seed N          the seed of the search's sample (1)\n"
    "  --threads N       the threads to search on (default: one per processor)\n"
    "  --csv             a CSV row per dimension, then the notching tables before\n"
    "                    and after (RFC 4180, an empty line between them)\n"
    "\n"
    "Exit status: 0 with the new engine stored; 1 when the file cannot be read or\n"
    "written, the engine is not there, NEWNAME is stored already, the gear does\n"
    "not assemble over the range or no gear meets the constraints; 2 for a bad\n"
    "command line. The file is changed only with status 0.\n";

constexpr NotchingRange default_angles{-25, 25, 5};
constexpr size_t max_name_length = 15;  // as the name field of the dialogs takes it
constexpr unsigned max_threads = 1024;

// The command line as parse_options leaves it. An empty optional means that the option was not
// given, and the default is then chosen where the value is used. An empty name or save_as likewise
// means not given, which parse_options refuses once its loop is done.
struct Options {
  std::string name;
  std::string save_as;
  std::optional<std::vector<int>> vary;
  std::vector<DimensionBounds> bounds;  // as given, in the order given
  NotchingRange angles = default_angles;
  double equal_lead_deg = 0;
  // Only SlipRule::given gives slip_limit a meaning; with the other rules it stays 0 and must not
  // be read as a limit.
  SlipRule slip_rule = SlipRule::start;
  double slip_limit = 0;
  std::optional<LeadBand> lead_band;
  std::optional<double> full_cut_off_pct;
  uint64_t seed = 1;
  // 0 stands for not given. parse_options refuses a typed 0, so the two cannot be confused.
  unsigned threads = 0;
  bool csv = false;
};

// Gives the status for a bad command line, so that a caller can report and leave in one return
// statement.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "linkwright: %s\n\n%s", message.c_str(), optimise_usage);
  return 2;
}

// A whole number of digits only, at most limit.
std::optional<uint64_t> parse_count(std::string_view text, uint64_t limit) {
  // UINT64_MAX has 20 digits, so no number in range is lost here unless it is written with extra
  // leading zeros.
  if (text.empty() || text.size() > 20) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    // Tested before the multiplication, so value cannot overflow even when limit is UINT64_MAX.
    // With limit 1024 and value 102, the digit 4 gives (1024 - 4) / 10 = 102 and passes, while 5
    // gives 101 and is refused. The limit must be at least 9, or limit - digit would wrap round.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The parts are views into text, which must outlive them. Empty parts are kept: "6,,7" gives "6",
// "" and "7", and an empty text gives one empty part, so parse_count gets to refuse a stray comma.
std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  for (size_t from = 0;;) {
    const size_t to = text.find(at, from);
    parts.push_back(text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
    if (to == std::string_view::npos) return parts;
    from = to + 1;
  }
}

// Exactly one colon is wanted: "1:2:3" splits into three parts and is refused. The order of the
// two numbers is not looked at, so "3:1" passes here and the caller has to compare them where it
// matters.
std::optional<std::pair<double, double>> parse_pair(std::string_view text) {
  const std::vector<std::string_view> parts = split(text, ':');
  if (parts.size() != 2) return std::nullopt;
  const auto a = parse_number(parts[0]);
  const auto b = parse_number(parts[1]);
  if (!a || !b) return std::nullopt;
  return std::pair{*a, *b};
}

// Gives the message for a name that cannot be stored, or nothing for one that can. An empty name
// passes, because parse_options has already refused an empty value by the time it calls this.
std::optional<std::string> name_fault(const std::string& name) {
  if (name.size() > max_name_length)
    return "--save-as: a name has at most " + std::to_string(max_name_length) + " characters";
  // A test on character codes: space and '-' lie below '0'. A byte above 127 is refused whether
  // char is signed or not, being either negative or greater than 'z'.
  for (char c : name)
    if (c < '0' || c > 'z') return "--save-as: a name is made of the characters from '0' to 'z', not '" + std::string(1, c) + "'";
  if (name == deleted_marker) return "--save-as: \"" + name + "\" marks a deleted engine and cannot name one";
  return std::nullopt;
}

// Fills o and gives 0, or reports the first fault found and gives the status of usage_error. Each
// value is checked as it is read; what depends on two options together waits until after the loop,
// so the options may come in any order.
int parse_options(int argc, char** argv, Options& o) {
  std::map<std::string, bool> seen;
  for (int i = 1; i < argc; ++i) {
    const auto [arg, inline_value] = split_argument(argv[i]);
    const std::string name(arg);
    // An option that takes a value needs both an entry here and a branch of its own below. The
    // last branch takes whatever is left over as --threads, so an entry without a branch would be
    // read as a thread count.
    static const char* const valued[] = {"--optimise",   "--save-as",    "--vary", "--bounds",
                                         "--angles",     "--equal-lead", "--slip-limit",
                                         "--lead-band",  "--full-cut-off", "--seed", "--threads"};
    const bool takes_value = std::find(std::begin(valued), std::end(valued), arg) != std::end(valued);
    if (!takes_value && arg != "--csv") return usage_error("unknown argument '" + name + "' for --optimise");
    if (inline_value && !takes_value) return usage_error(name + " takes no value");
    // seen[name] creates the entry as false on first sight, so the test holds only from the second
    // time on.
    if (seen[name]) return usage_error(name + " is given twice");
    seen[name] = true;
    if (!takes_value) {
      o.csv = true;
      continue;
    }
    // An option standing where the value should be means the value was
    // left out (no name holds a "-", and a negative figure has one only).
    std::string value;
    if (inline_value) {
      value = std::string(*inline_value);
    } else if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
      // Stepping i here keeps the loop from taking the value for an option on its next turn. A
      // value with a single dash, such as -25:25:5, is accepted.
      value = argv[++i];
    }
    // Catches a value left out as well as one given as an empty text, so after the loop an empty
    // name or save_as can only mean that the option was absent.
    if (value.empty()) return usage_error(name + " needs a value");

    if (arg == "--optimise") {
      o.name = value;
    } else if (arg == "--save-as") {
      if (const auto fault = name_fault(value)) return usage_error(*fault);
      o.save_as = value;
    } else if (arg == "--vary") {
      std::vector<int> dims;
      for (std::string_view part : split(value, ',')) {
        // The limit of 1000 only keeps the number small enough for the cast to int;
        // varied_dimension_fault decides which dimensions may be moved.
        const auto d = parse_count(part, 1000);
        if (!d) return usage_error("--vary wants dimension numbers separated by commas, not '" + value + "'");
        const int dim = static_cast<int>(*d);
        if (const auto fault = varied_dimension_fault(dim)) return usage_error("--vary: " + *fault);
        if (std::find(dims.begin(), dims.end(), dim) != dims.end())
          return usage_error("--vary names dimension " + std::to_string(dim) + " twice");
        dims.push_back(dim);
      }
      o.vary = dims;
    } else if (arg == "--bounds") {
      for (std::string_view part : split(value, ',')) {
        // The first '=' divides the part: "6=1.5:2.5" gives dimension 6 and the range 1.5 to 2.5.
        // Without one, both d and range stay empty and the message below is given.
        const size_t eq = part.find('=');
        const auto d = eq == std::string_view::npos ? std::nullopt : parse_count(part.substr(0, eq), 1000);
        const auto range = eq == std::string_view::npos ? std::nullopt : parse_pair(part.substr(eq + 1));
        if (!d || !range)
          return usage_error("--bounds wants D=LOW:HIGH separated by commas, not '" + std::string(part) + "'");
        const int dim = static_cast<int>(*d);
        if (const auto fault = varied_dimension_fault(dim)) return usage_error("--bounds: " + *fault);
        for (const DimensionBounds& b : o.bounds)
          if (b.dimension == dim) return usage_error("--bounds names dimension " + std::to_string(dim) + " twice");
        // Whether the range suits the engine cannot be told yet, since its gear has not been read;
        // run_optimise_command puts that to bounds_fault later.
        o.bounds.push_back({dim, range->first, range->second});
      }
    } else if (arg == "--angles") {
      const std::optional<NotchingRange> r = parse_angles(value);
      if (!r) return usage_error("--angles wants FROM:TO:STEP in degrees, not '" + value + "'");
      if (const auto fault = notching_range_fault(*r)) return usage_error("--angles: " + *fault);
      o.angles = *r;
    } else if (arg == "--equal-lead") {
      const std::optional<double> deg = parse_number(value);
      if (!deg) return usage_error(name + " wants an angle in degrees, not '" + value + "'");
      if (const auto fault = angle_fault(*deg)) return usage_error(name + ": " + *fault);
      o.equal_lead_deg = *deg;
    } else if (arg == "--slip-limit") {
      if (value == "none") {
        o.slip_rule = SlipRule::none;
      } else {
        const std::optional<double> x = parse_number(value);
        if (!x || *x <= 0) return usage_error("--slip-limit wants a length above 0 or none, not '" + value + "'");
        o.slip_rule = SlipRule::given;
        o.slip_limit = *x;
      }
    } else if (arg == "--lead-band") {
      const auto band = parse_pair(value);
      // LOW equal to HIGH is accepted and asks for one exact lead.
      if (!band || band->first > band->second)
        return usage_error("--lead-band wants LOW:HIGH with LOW at most HIGH, not '" + value + "'");
      o.lead_band = LeadBand{band->first, band->second};
    } else if (arg == "--full-cut-off") {
      const std::optional<double> pct = parse_number(value);
      if (!pct || *pct < 0 || *pct > 100)
        return usage_error("--full-cut-off wants a percentage from 0 to 100, not '" + value + "'");
      o.full_cut_off_pct = *pct;
    } else if (arg == "--seed") {
      const auto seed = parse_count(value, UINT64_MAX);
      if (!seed) return usage_error("--seed wants a whole number from 0 to 18446744073709551615, not '" + value + "'");
      o.seed = *seed;
    } else {  // --threads
      const auto n = parse_count(value, max_threads);
      // 0 is refused because Options uses it for a thread count that was not given.
      if (!n || *n == 0)
        return usage_error("--threads wants a whole number from 1 to " + std::to_string(max_threads) + ", not '" +
                           value + "'");
      o.threads = static_cast<unsigned>(*n);
    }
  }
  if (o.name.empty()) return usage_error("--optimise needs the name of a stored engine");
  if (o.save_as.empty()) return usage_error("--optimise needs --save-as NEWNAME: the engine to store the result as");
  // Done after the loop because --bounds may stand before --vary. It also assures
  // run_optimise_command that every range given belongs to a dimension it will vary, so none is
  // dropped there unnoticed.
  const std::vector<int> varied = o.vary.value_or(default_varied_dimensions());
  for (const DimensionBounds& b : o.bounds)
    if (std::find(varied.begin(), varied.end(), b.dimension) == varied.end())
      return usage_error("--bounds gives dimension " + std::to_string(b.dimension) +
                         ", which is not varied (name it in --vary)");
  return 0;
}

// --- output -------------------------------------------------------------------


std::string value_text(int dimension, double value) {
  return formatted_number(is_whole_number(dimension) ? "%.0f" : "%.6f", value);
}

// A text already as wide as the column is returned whole: the columns after it shift, but no
// figure is cut. The same goes for right, which puts the blanks in front.
std::string padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string right(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A figure that does not exist shows as "-". Otherwise a value of 1.25 with "%.2f" and " %" gives
// "1.25 % at " and then the angle; the unit brings its own leading blank.
std::string at_setting(const std::optional<FigureAtSetting>& f, const char* format_text, const char* unit) {
  if (!f) return "-";
  return formatted_number(format_text, f->value) + unit + " at " + degrees(f->angle_deg) + " deg";
}

// Words laid into lines of at most width characters.
std::string wrapped(const std::string& text, size_t width = 80) {
  std::string out, line;
  size_t from = 0;
  while (from < text.size()) {
    size_t to = text.find(' ', from);
    if (to == std::string::npos) to = text.size();
    const std::string word = text.substr(from, to - from);
    // The 1 is the blank between line and word: at width 80, a line of 75 characters takes a word
    // of 4 (80 in all) but not one of 5 (81). A word wider than the line is never split; the test
    // for an empty line keeps it from leaving a blank line ahead of it.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    from = to + 1;
  }
  // The last line is still in line when the loop ends. The result always closes with a line end,
  // even for an empty text.
  return out + line + "\n";
}

std::string yes_no(bool b) { return b ? "met" : "NOT met"; }

// Serves both the report of a stored engine and the failure message when no gear meets the
// constraints, so it must cope with figures that are absent; those show as "-".
std::string figures_text(const OptimiseResult& r) {
  const GearEvaluation& a = r.before;
  const GearEvaluation& b = r.after;
  // The limits shown come from the result and not from Options, whose slip_limit is still 0 when
  // the slip rule was left at its default.
  const OptimiseConstraints& c = r.constraints;
  std::string out;
  auto line = [&](const std::string& what, const std::string& before, const std::string& after) {
    out += "  " + padded(what, 40) + padded(before, 24) + after + "\n";
  };
  line("", "Before", "After");
  line("Largest cut-off difference (the goal)", a.goal() ? formatted_number("%.2f %%", *a.goal()) : "-",
       b.goal() ? formatted_number("%.2f %%", *b.goal()) : "-");
  line("  forward gear", at_setting(a.merit.forward_cut_off_difference, "%.2f", " %"),
       at_setting(b.merit.forward_cut_off_difference, "%.2f", " %"));
  line("  back gear", at_setting(a.merit.back_cut_off_difference, "%.2f", " %"),
       at_setting(b.merit.back_cut_off_difference, "%.2f", " %"));
  line("  working settings (cut-off 15 to 75 %)", std::to_string(a.merit.working_settings),
       std::to_string(b.merit.working_settings));

  const std::string slip_rule = c.slip_limit ? "at most " + formatted_number("%.3f", *c.slip_limit) : "not limited";
  line("Largest die slip, " + slip_rule, at_setting(a.merit.largest_die_slip, "%.3f", ""),
       at_setting(b.merit.largest_die_slip, "%.3f", ""));
  auto lead = [](const GearEvaluation& e) {
    if (!e.merit.lead_min || !e.merit.lead_max) return std::string("-");
    return formatted_number("%.3f", e.merit.lead_min->value) + " to " + formatted_number("%.3f", e.merit.lead_max->value);
  };
  const std::string band = c.lead_band ? "from " + formatted_number("%.3f", c.lead_band->low) + " to " +
                                             formatted_number("%.3f", c.lead_band->high)
                                       : "no band";
  line("Lead, " + band, lead(a), lead(b));
  auto full = [](const GearEvaluation& e) {
    const auto cut = e.full_gear_cut_off();
    return cut ? formatted_number("%.2f %%", *cut) : std::string("-");
  };
  const std::string full_rule = c.full_cut_off_pct ? "at least " + formatted_number("%.2f %%", *c.full_cut_off_pct) : "no limit";
  line("Full-gear cut-off, " + full_rule, full(a), full(b));
  line("Every setting assembles", a.assembles() ? "yes" : "no", b.assembles() ? "yes" : "no");
  // Left out when no constraint is in force, as there would be nothing to meet.
  if (c.slip_limit || c.lead_band || c.full_cut_off_pct)
    line("Constraints", yes_no(constraints_met(a, c)), yes_no(constraints_met(b, c)));
  return out;
}

// Builds the whole report as one string, which the caller prints only after the engine has been
// stored. The wording relies on that: it speaks of the engine as stored, so this must not be
// called for an outcome that stores nothing.
std::string text_output(const Options& o, const OptimiseResult& r, const std::string& took, bool gave_bounds) {
  std::string out;
  out += wrapped("Optimised the " + took + ", stored as \"" + o.save_as + "\".");
  out += wrapped("Goal: the largest difference between the head-end and the crank-end cut-off over the "
                 "working settings (mean cut-off 15 to 75 %) of forward and back gear; settings " +
                 degrees(o.angles.from_deg) + " to " + degrees(o.angles.to_deg) + " deg in steps of " +
                 formatted_number("%g", o.angles.step_deg) + " deg, equal leads set at " + degrees(o.equal_lead_deg) +
                 " deg.");
  // Each outcome is named and there is no default, so a compiler that checks switches over
  // enumerations can point out a new one that has no text here.
  switch (r.outcome) {
    case OptimiseOutcome::improved:
      break;
    case OptimiseOutcome::start_kept:
      out += wrapped("No gear within the bounds did better than the engine's own: it is stored unchanged.");
      break;
    case OptimiseOutcome::no_feasible:
    case OptimiseOutcome::start_fails:
      break;  // not stored: never printed
  }
  out += "\n" + wrapped("Bounds (the rule where none was given: " + default_bounds_rule(r.before.gear) + ")");
  // The seven characters ahead of the name match the rows below: two blanks, three for the number,
  // two blanks. A width changed in the heading has to be changed in the rows too.
  out += "    #  " + padded("Dimension", 22) + right("Low", 14) + right("High", 14) + "\n";
  for (const DimensionBounds& b : r.bounds) {
    // Marks where a range came from: r.bounds holds a range for each dimension moved, while
    // o.bounds has only those typed.
    const bool given =
        gave_bounds && std::any_of(o.bounds.begin(), o.bounds.end(),
                                   [&](const DimensionBounds& g) { return g.dimension == b.dimension; });
    out += "  " + right(std::to_string(b.dimension), 3) + "  " + padded(what_if_names[b.dimension], 22) +
           right(value_text(b.dimension, b.low), 14) + right(value_text(b.dimension, b.high), 14) +
           (given ? "  (given)" : "  (rule)") + "\n";
  }
  out += "\nDimensions\n";
  out += "    #  " + padded("Dimension", 22) + right("Before", 14) + right("After", 14) + right("Change", 14) + "\n";
  for (const DimensionBounds& b : r.bounds) {
    const double before = dimension_value(r.before.gear, b.dimension);
    const double after = dimension_value(r.after.gear, b.dimension);
    // The change is taken from the full values and not from the rounded ones shown, so it may
    // differ from their difference in the last digit. The + in the format always shows the sign:
    // 5.25 before and 5.125 after give -0.125000.
    out += "  " + right(std::to_string(b.dimension), 3) + "  " + padded(what_if_names[b.dimension], 22) +
           right(value_text(b.dimension, before), 14) + right(value_text(b.dimension, after), 14) +
           right(formatted_number("%+.6f", after - before), 14) + "\n";
  }
  out += "\nFigures\n" + figures_text(r);
  out += "\nSearched " + std::to_string(r.evaluations) + " gears (seed " + std::to_string(o.seed) + ")" +
         (r.stopped ? ", stopped early" : "") + ".\n";
  out += "\nNotching table before\n" + notching_text(r.before.rows, r.before.merit);
  out += "\nNotching table after (\"" + o.save_as + "\")\n" + notching_text(r.after.rows, r.after.merit);
  return out;
}

// Unlike the text report, this lists every dimension, moved or not, so the table has the same rows
// for any --vary.
std::string csv_output(const OptimiseResult& r) {
  const std::string end = "\r\n";
  std::string out = "dimension,name,varied,low,high,before,after" + end;
  for (int d = 0; d < dimension_count; ++d) {
    const auto b = std::find_if(r.bounds.begin(), r.bounds.end(),
                                [&](const DimensionBounds& x) { return x.dimension == d; });
    const bool varied = b != r.bounds.end();
    // Seven fields in each row, as in the heading: a dimension that was not moved has 0 for varied
    // and leaves low and high empty, which keeps before and after in their columns.
    out += std::to_string(d) + "," + csv_field(what_if_names[d]) + "," + (varied ? "1" : "0") + "," +
           (varied ? exact_decimal(b->low) : "") + "," + (varied ? exact_decimal(b->high) : "") + "," +
           exact_decimal(dimension_value(r.before.gear, d)) + "," + exact_decimal(dimension_value(r.after.gear, d)) + end;
  }
  // The row before has already ended its line, so a further line end here makes the empty line
  // that divides the tables.
  out += end + notching_csv(r.before.rows) + end + notching_csv(r.after.rows);
  return out;
}

// Where the start fails, as a sentence.
std::string start_failure(const std::string& name, const OptimiseResult& r, const Options& o) {
  // To be used only when the outcome is start_fails. The causes are tried in turn: a stop at
  // mid-gear, a stop at the equal-lead setting, then the first setting that locks. If none of them
  // applies, what remains is a range without a working setting, and the last sentence says so
  // without a further test.
  const GearEvaluation& e = r.before;
  const std::string gear = "the gear of \"" + name + "\"";
  switch (e.trial.stop) {
    case TrialStop::mid_gear:
      return gear + " cannot be assembled at mid-gear: " + assembly_fault_text(e.trial.mid_gear_fault);
    case TrialStop::equal_leads:
      return gear + " cannot be assembled at the equal-lead setting " + degrees(o.equal_lead_deg) +
             " deg: " + lock_text(e.trial.reference_lock);
    case TrialStop::none:
      break;
  }
  if (const NotchingRow* lock = e.first_lock())
    return gear + " cannot be assembled over the settings: at " + degrees(lock->setting.angle_deg) + " deg " +
           lock_text(*lock->lock) + "; give --angles a range it goes round in";
  return gear + " has no working setting (mean cut-off 15 to 75 %) in the range " + degrees(o.angles.from_deg) +
         " to " + degrees(o.angles.to_deg) + " deg: there is no cut-off difference to make smaller";
}

// Progress on a terminal: one line, written over.
struct TerminalProgress {
  // Set only when the standard error is a terminal, so that a log file does not fill with
  // overwritten lines.
  bool on = false;
  bool wrote = false;
  void operator()(const OptimiseProgress& p) {
    if (!on) return;
    std::string best = p.best_goal ? formatted_number("%.3f %%", *p.best_goal) : std::string("-");
    // The \r goes back to the start of the line so that each report covers the last one; the
    // blanks at the end wipe what a slightly longer text left behind.
    std::fprintf(stderr, "\rlinkwright: %lld of at most %lld gears tried, best difference %s   ",
                 static_cast<long long>(p.evaluations), static_cast<long long>(p.most_evaluations), best.c_str());
    std::fflush(stderr);
    wrote = true;
  }
  // Leaves the progress line so that the next message starts on a line of its own. Nothing is
  // written if no progress was shown, and a second call does nothing.
  void end() {
    if (wrote) std::fputc('\n', stderr);
    wrote = false;
  }
};

}  // namespace

bool is_optimise_command(int argc, char** argv) { return has_option(argc, argv, "--optimise"); }

// Parses the options, reads the engine, sets up the problem, searches, stores and only then
// prints. Each step returns a status of its own on failure, and nothing is written to the data
// file before the search has given a gear to keep.
int run_optimise_command(int argc, char** argv) {
  // Comes ahead of parse_options, which would refuse a request for help as an unknown argument.
  if (printed_help(argc, argv, optimise_usage)) return 0;
  Options o;
  if (const int status = parse_options(argc, argv, o); status != 0) return status;

  std::string why;
  bool save_as_taken = false;
  // Asks about the new name along with the engine, so that a name already in use is refused before
  // time is spent on the search.
  const std::optional<NamedEngine> chosen = named_engine(o.name, why, o.save_as.c_str(), &save_as_taken);
  if (!chosen) return failure(why);
  if (save_as_taken)
    return failure("an engine named \"" + o.save_as + "\" is already stored in " + data_file_name +
                     ": give --save-as a new name");
  // Points into chosen, which therefore has to stay alive and unchanged until the record is copied
  // below.
  const EngineRecord* engine = &chosen->record;
  const std::string& name = chosen->name;
  const std::string took = chosen->took();

  OptimiseProblem problem;
  problem.start = engine->gear;
  problem.equal_lead_deg = o.equal_lead_deg;
  problem.angles = o.angles;
  // The dimensions keep the order of --vary, whatever the order of --bounds; each takes the range
  // typed for it, or else the default one worked out from the engine's own gear.
  for (int d : o.vary.value_or(default_varied_dimensions())) {
    const auto given = std::find_if(o.bounds.begin(), o.bounds.end(),
                                    [&](const DimensionBounds& b) { return b.dimension == d; });
    problem.vary.push_back(given != o.bounds.end() ? *given : default_bounds(problem.start, d));
  }
  for (const DimensionBounds& b : problem.vary)
    if (const auto fault = bounds_fault(problem.start, b)) {
      // The same fault has two endings: a range the user typed is a bad command line, while a
      // default range that does not fit is put down to the engine, with the advice to give one.
      const bool given = std::any_of(o.bounds.begin(), o.bounds.end(),
                                     [&](const DimensionBounds& g) { return g.dimension == b.dimension; });
      if (given) return usage_error("--bounds: " + *fault);
      return failure("the default bounds do not fit \"" + name + "\": " + *fault + "; give them with --bounds");
    }
  problem.slip_rule = o.slip_rule;
  problem.slip_limit = o.slip_limit;
  problem.lead_band = o.lead_band;
  problem.full_cut_off_pct = o.full_cut_off_pct;
  problem.seed = o.seed;
  if (const auto fault = problem_fault(problem)) return usage_error(*fault);

  TerminalProgress progress;
  progress.on = isatty(STDERR_FILENO) == 1;
  OptimiseControl control;
  control.threads = o.threads;
  // The function refers to progress by reference, so progress must outlive the call of optimise.
  control.progress = [&](const OptimiseProgress& p) { progress(p); };
  // The steady clock is used because a change of the system time during a long search would not
  // affect it.
  const auto started = std::chrono::steady_clock::now();
  const OptimiseResult result = optimise(problem, control);
  // Must come before any of the messages below, or they would be written on the end of the
  // progress line.
  progress.end();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // This outcome and the next leave before the store. The other two go on, so when no better gear
  // was found the engine's own gear is still stored under the new name.
  if (result.outcome == OptimiseOutcome::start_fails) return failure(start_failure(name, result, o));
  if (result.outcome == OptimiseOutcome::no_feasible)
    return failure("the gear of \"" + name + "\" breaks the constraints and no gear within the bounds meets them (" +
                   std::to_string(result.evaluations) + " gears tried): nothing stored\n\n" + figures_text(result));

  EngineRecord stored = *engine;  // the spare slot travels with the gear
  stored.gear = result.after.gear;
  // The copy brought the old engine's name with it, so the new one has to be set before the record
  // is appended.
  set_record_name(stored, o.save_as.c_str());
  try {
    // The name was free before the search, but another program may have stored it since, so the
    // answer of the append is what counts.
    if (append_new_record(data_file_name, stored) == AppendOutcome::name_taken)
      return failure("an engine named \"" + o.save_as + "\" was stored in " + data_file_name +
                     " while the search ran: nothing stored");
  } catch (const ProgramEnd& end) {
    // An ending that carries status 0 is turned into 1, because the append did not return and the
    // command must not report success.
    return end.status != 0 ? end.status : 1;
  }

  // Goes to the standard error so that the standard output holds nothing but the report or the CSV
  // and can be sent to a file.
  std::fprintf(stderr, "linkwright: %s: %lld gears tried on %u threads in %.2f s; stored as \"%s\"\n", took.c_str(),
               static_cast<long long>(result.evaluations), result.threads, seconds, o.save_as.c_str());
  print(o.csv ? csv_output(result) : text_output(o, result, took, !o.bounds.empty()));
  // Output is buffered, so a full disk may show only when it is flushed; ferror also catches a
  // write that failed earlier.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
    return failure(std::string("the gear is stored, but its figures could not be written: ") + std::strerror(errno));
  return 0;
}
