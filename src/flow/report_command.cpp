// --report and --motion: the notching table or one setting's motion of a
// stored engine, computed as a pass of the program computes it (mid-gear,
// the valve reference for equal leads at the given setting, the sweeps) and
// printed for a spreadsheet or a reader. Only the record file is read.
#include "flow/report_command.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/figures_of_merit.h"
#include "analysis/gear_trial.h"
#include "analysis/notching_report.h"
#include "analysis/notching_settings.h"
#include "analysis/notching_table.h"
#include "flow/command_options.h"
#include "flow/engine_report.h"
#include "flow/report_pdf.h"
#include "records/dimension_table.h"
#include "records/record_file.h"
#include "model/core/angles.h"
#include "model/core/model_core.h"

using namespace cli;

namespace {

// The usage is printed through a %s, so the per cent sign in its text stands as written. Its
// defaults are plain words: a change to default_angles or to equal_lead_deg must be made here too.
constexpr const char* report_usage =
    "Usage: linkwright --report NAME [--angles FROM:TO:STEP] [--equal-lead ANGLE]\n"
    "                         [--by-cut-off] [--csv | --pdf FILE]\n"
    "       linkwright --motion NAME --angle A [--equal-lead ANGLE]\n"
    "\n"
    "Both take the engine NAME from lkw_data.dat in the current folder, as the\n"
    "engine selection does (the first four letters will do, case sensitive), and\n"
    "set the valve reference for equal leads at the lifting-arm setting ANGLE\n"
    "(degrees from mid-gear, positive downwards; default 0). Nothing is written\n"
    "but the file of --pdf.\n"
    "\n"
    "  --report NAME   the notching table: the valve events of both cylinder ends,\n"
    "                  die slip, link swing and valve travel at each setting, then\n"
    "                  the figures of merit\n"
    "  --angles F:T:S  the settings from F to T in steps of S degrees (-25:25:5)\n"
    "  --by-cut-off    a row at each setting where the mean cut-off of the two ends\n"
    "                  is 15, 20, ..., 75 %, forward and back gear, found within\n"
    "                  F to T (the step plays no part)\n"
    "  --csv           the table as CSV (RFC 4180), a header and a row per setting\n"
    "  --pdf FILE      the report to print instead, as A4 pages of a PDF: the gear\n"
    "                  and its dimensions, the gear at mid-gear and at the range's\n"
    "                  ends, the table with its figures of merit and plots, the\n"
    "                  valve diagrams (FILE is replaced only whole; the date is\n"
    "                  SOURCE_DATE_EPOCH's when it is set)\n"
    "  --motion NAME   the 180 crank positions of one setting as CSV: crank angle,\n"
    "                  piston, valve, and x and y of every joint\n"
    "  --angle A       the setting of --motion, degrees from mid-gear\n"
    "\n"
    "Exit status: 0 with the report, 1 when the file cannot be read, the engine is\n"
    "not there, the gear cannot be assembled or the PDF cannot be written, 2 for a\n"
    "bad command line.\n";

constexpr NotchingRange default_angles{-25, 25, 5};

// What parse_report_options hands to run_report_command. Fields for options not given keep the
// defaults set here, so the parser writes only what the command line names.
struct ReportOptions {
  bool report = false;  // else motion
  std::string name;
  NotchingRange angles = default_angles;
  // Empty until --angle is read, since 0 is a real setting (mid-gear) and could not stand for "not
  // given".
  std::optional<double> angle_deg;  // of --motion
  double equal_lead_deg = 0;
  bool csv = false;
  bool by_cut_off = false;  // the settings at 15, 20, ..., 75 % mean cut-off
  // Also tells the parser that --pdf has been seen, so it needs no flag of its own.
  std::optional<std::string> pdf;  // the printed report's file
};

// A bad command line: what was wrong, then the usage; status 2.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "linkwright: %s\n\n%s", message.c_str(), report_usage);
  return 2;
}

// A failure of the report itself: the message; status 1.
// Parses the report's command line into o; returns 0, or the status of a
// bad command line after saying what was wrong.
int parse_report_options(int argc, char** argv, ReportOptions& o) {
  // These flags record that an option was given, which its value cannot show: --angles -25:25:5
  // equals the default and must still clash with --motion. With both reports given, o.report and
  // o.name hold the later one, and only the flags still show the conflict.
  bool seen_report = false, seen_motion = false, seen_angles = false, seen_angle = false, seen_lead = false;
  for (int i = 1; i < argc; ++i) {
    const auto [arg, inline_value] = split_argument(argv[i]);
    const std::string name(arg);
    const bool takes_value = arg == "--report" || arg == "--motion" || arg == "--angles" ||
                             arg == "--angle" || arg == "--equal-lead" || arg == "--pdf";
    // Unknown names are turned away before any value is read. The chain of branches below
    // therefore needs no case for them, and its last else can only be --csv.
    if (!takes_value && arg != "--csv" && arg != "--by-cut-off")
      return usage_error("unknown argument '" + name + "' for a report");
    if (inline_value && !takes_value) return usage_error(name + " takes no value");
    std::string value;
    if (takes_value) {
      // An option standing where the value should be means the value was
      // left out (no engine name can hold a "-", and a negative angle has
      // one only).
      if (inline_value) {
        value = std::string(*inline_value);
      } else if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
        // Taking the value moves i past it, so the loop does not read it as an option. In "--angle
        // -5 --csv" the -5 has a single dash and is taken, and the next round sees --csv; in
        // "--angle --csv" the value counts as left out.
        value = argv[++i];
      } else {
        return usage_error(name + " needs a value");
      }
      // An empty value can come from either form, for an empty argument does not start with "--"
      // and passes the test above.
      if (value.empty()) return usage_error(name + " needs a value");
    }

    // Marks the option as seen and returns true the first time, false on a repeat. It takes the
    // flag by reference, so the callers can pick one of two flags with a conditional expression.
    auto once = [&](bool& seen) {
      const bool first = !seen;
      seen = true;
      return first;
    };
    if (arg == "--report" || arg == "--motion") {
      if (!once(arg == "--report" ? seen_report : seen_motion)) return usage_error(name + " is given twice");
      o.report = arg == "--report";
      o.name = value;
    } else if (arg == "--angles") {
      if (!once(seen_angles)) return usage_error(name + " is given twice");
      // Two steps with two messages: text that does not parse as a range, then a range that parses
      // but is refused. o.angles is set only after both have passed.
      const std::optional<NotchingRange> r = parse_angles(value);
      if (!r) return usage_error("--angles wants FROM:TO:STEP in degrees, not '" + value + "'");
      if (const auto fault = notching_range_fault(*r)) return usage_error("--angles: " + *fault);
      o.angles = *r;
    } else if (arg == "--angle" || arg == "--equal-lead") {
      if (!once(arg == "--angle" ? seen_angle : seen_lead)) return usage_error(name + " is given twice");
      // Both angles go through the same parsing and the same check, so they accept the same
      // numbers; only the field they land in differs.
      const std::optional<double> deg = parse_number(value);
      if (!deg) return usage_error(name + " wants an angle in degrees, not '" + value + "'");
      if (const auto fault = angle_fault(*deg)) return usage_error(name + ": " + *fault);
      if (arg == "--angle") {
        o.angle_deg = *deg;
      } else {
        o.equal_lead_deg = *deg;
      }
    } else if (arg == "--pdf") {
      if (o.pdf) return usage_error(name + " is given twice");
      o.pdf = value;
    } else if (arg == "--by-cut-off") {
      o.by_cut_off = true;
    } else {
      if (o.csv) return usage_error(name + " is given twice");
      o.csv = true;
    }
  }
  // Conflicts are looked for after the loop, when all the flags are known, so the order of the
  // options on the command line does not matter.
  if (seen_report && seen_motion) return usage_error("--report and --motion are two reports: ask for one");
  if (seen_report && seen_angle) return usage_error("--angle goes with --motion; --report takes --angles");
  if (seen_motion && (seen_angles || o.csv))
    return usage_error("--angles and --csv go with --report; --motion takes --angle and is CSV");
  if (seen_motion && o.by_cut_off) return usage_error("--by-cut-off goes with --report; --motion takes --angle");
  // The motion branch of run_report_command reads angle_deg without a test and relies on this
  // check.
  if (seen_motion && !seen_angle) return usage_error("--motion needs --angle A");
  if (o.pdf && seen_motion) return usage_error("--pdf goes with --report; --motion is CSV");
  if (o.pdf && o.csv) return usage_error("--csv and --pdf are two forms of the report: ask for one");
  if (o.pdf && o.by_cut_off)
    return usage_error("--pdf prints the table at the settings of --angles; --by-cut-off goes without it");
  return 0;
}

// A report that did not reach its reader (a full disk, a closed pipe) is a
// failure, not a report.
int finish_output() {
  // Standard output is buffered, so a failed write may show only when the buffer is flushed. The
  // stream's error flag also catches a write that failed earlier, while the report was being
  // printed.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
    return failure(std::string("cannot write the report: ") + std::strerror(errno));
  return 0;
}

}  // namespace

bool is_report_command(int argc, char** argv) {
  return has_option(argc, argv, "--report") || has_option(argc, argv, "--motion");
}

// Returns a copy of the record, so the result stays valid after the vector is gone.
std::optional<EngineRecord> select_stored_engine(const std::vector<EngineRecord>& records, const char* name) {
  const std::optional<size_t> selected = selected_record(records, name);
  if (!selected) return std::nullopt;
  return records[*selected];
}

// Call this only when is_report_command is true: the parser takes for granted that --report or
// --motion is there. The order is options, date, engine, trial of the gear, then the motion or the
// table, and the first failure ends the run before any report is printed.
int run_report_command(int argc, char** argv) {
  // Help comes before parsing, so once it has been printed the status is 0 whatever else stands in
  // the line.
  if (printed_help(argc, argv, report_usage)) return 0;
  ReportOptions o;
  if (const int status = parse_report_options(argc, argv, o); status != 0) return status;

  std::string why;
  // The date first: a report that cannot be dated as asked is not begun.
  std::optional<ReportDate> date;
  if (o.pdf) {
    date = report_date(why);
    if (!date) return failure(why);
  }
  const std::optional<NamedEngine> engine = named_engine(o.name, why);
  if (!engine) return failure(why);
  const std::string& name = engine->name;
  const std::string took = engine->took();

  // Mid-gear and the valve reference, as a pass finds them.
  auto work = std::make_unique<SweepResult>();
  GearTrial trial;
  // The trial is made for both reports, so a gear that fails here ends with its message and status
  // 1 before either is begun. The motion then takes the mid-gear angle and the equal-lead offset
  // from it.
  try_gear(engine->record.gear, o.equal_lead_deg, *work, trial);
  if (const std::optional<std::string> stopped = trial_failure(*engine, trial, o.equal_lead_deg))
    return failure(*stopped);
  const NotchingInput& input = trial.input;

  if (!o.report) {
    SweepInput question;
    question.gear = input.gear;
    question.mid_gear_angle = input.mid_gear_angle;
    // The options hold degrees and the model wants radians: -25 becomes about -0.436. The angle
    // must be set before the next line, which derives the crank direction from it.
    question.lifting_arm_angle = radians_from_degrees(*o.angle_deg);
    question.direction = crank_direction_for_setting(question.lifting_arm_angle);
    if (!sweep(question, *work))
      return failure("the gear of \"" + name + "\" cannot be assembled at " + degrees(*o.angle_deg) +
                            " deg: " + lock_text(work->failure));
    // The note on which engine was taken goes to standard error, so that standard output holds
    // nothing but CSV and can be redirected to a file.
    std::fprintf(stderr, "linkwright: %s, lifting arm at %s deg\n", took.c_str(),
                 degrees(*o.angle_deg).c_str());
    print(motion_csv(work->motion, input.equal_lead_offset));
    return finish_output();
  }

  // The table as --compare evaluates each of its engines.
  const ComparisonBasis basis = o.by_cut_off ? ComparisonBasis::cut_off : ComparisonBasis::setting;
  NotchingWorkspace workspace;
  ComparedGear gear;
  // Fills gear from the stored record, not from the trial above. The PDF, the CSV and the text
  // below are three renderings of this one result.
  evaluate_compared_gear(engine->record.gear, o.equal_lead_deg, o.angles, basis, workspace, gear);
  if (o.pdf) {
    int pages = 0;
    // An empty string means the file was written. Nothing has gone to standard output on this
    // path, so it returns 0 without finish_output.
    const std::string why_not =
        write_report_pdf(*o.pdf, *engine, gear, o.equal_lead_deg, o.angles, *date, pages);
    if (!why_not.empty()) return failure("cannot write the report " + *o.pdf + ": " + why_not);
    std::fprintf(stderr, "linkwright: %s: the report's %d A4 pages written to %s\n", took.c_str(), pages,
                 o.pdf->c_str());
    return 0;
  }
  if (o.csv) {
    std::fprintf(stderr, "linkwright: %s\n", took.c_str());
    print(report_csv(gear, basis));
    return finish_output();
  }
  print(report_text(*engine, gear, o.equal_lead_deg, o.angles, basis));
  return finish_output();
}
