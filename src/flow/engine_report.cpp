/*
 * Finds a stored engine by the name asked for and words what the commands print about it. A
 * command first gets its NamedEngine, has the gear evaluated elsewhere, asks whether the trial
 * stopped, and only then builds the report from the same engine and gear. The basis chosen for the
 * evaluation must also be the one passed here, because it decides which result of the gear is
 * read. Nothing here prints; text and failures go back to the caller as strings.
 */
#include "flow/engine_report.h"

#include "analysis/cut_off_report.h"
#include "analysis/notching_report.h"
#include "flow/command_options.h"
#include "model/core/angles.h"
#include "records/record_file.h"

using namespace cli;

std::string NamedEngine::took() const {
  return "engine \"" + name + "\" from " + data_file_name + " (asked for \"" + asked + "\")";
}

std::optional<NamedEngine> named_engine(const std::string& asked, std::string& failure,
                                        const char* other_name, bool* other_name_stored) {
  // Two levels can be empty: no stored at all means the read failed and failure is already set,
  // while stored without selected means the file was read but gave no engine, and the message is
  // made below.
  const std::optional<StoredSelection> stored =
      find_stored_selection(data_file_name, asked.c_str(), failure, other_name);
  if (!stored) return std::nullopt;
  // Written before the tests that follow, so the caller learns it even when no engine matches.
  if (other_name_stored != nullptr) *other_name_stored = stored->other_name_stored;
  if (!stored->selected) {
    if (stored->record_count == 0)
      failure = std::string(data_file_name) + " holds no engines";
    else
      failure = "no engine in " + std::string(data_file_name) + " matches \"" + asked +
                "\"; the engines there are " + listed_names(*stored);
    return std::nullopt;
  }
  NamedEngine e;
  e.record = *stored->selected;
  e.name = record_name(e.record);
  e.asked = asked;
  // The name is filled in first because the message quotes the stored name, which may be longer
  // than the one asked for.
  if (const std::optional<std::string> fault = whole_number_fault(e.record)) {
    failure = "the record \"" + e.name + "\" cannot be used: " + *fault;
    return std::nullopt;
  }
  return e;
}

// The two stops carry different details: at mid-gear only the assembly fault is given, while at
// the equal-lead setting lock_text adds the crank angle where the gear locks.
std::optional<std::string> trial_failure(const NamedEngine& engine, const GearTrial& trial,
                                         double equal_lead_deg) {
  switch (trial.stop) {
    case TrialStop::mid_gear:
      return "the gear of \"" + engine.name +
             "\" cannot be assembled at mid-gear: " + assembly_fault_text(trial.mid_gear_fault);
    case TrialStop::equal_leads:
      return "the gear of \"" + engine.name + "\" cannot be assembled at the equal-lead setting " +
             degrees(equal_lead_deg) + " deg: " + lock_text(trial.reference_lock);
    case TrialStop::none:
      break;
  }
  return std::nullopt;
}

std::string report_heading(const NamedEngine& engine, const ComparedGear& gear, double equal_lead_deg,
                           const NotchingRange& range, ComparisonBasis basis) {
  const bool by_cut_off = basis == ComparisonBasis::cut_off;
  std::string out = std::string(by_cut_off ? "Notching table by cut-off of the " : "Notching table of the ") +
                    engine.took() + "\n";
  out += "Mid-gear: lifting arm at " + degrees(degrees_from_radians(gear.trial.input.mid_gear_angle)) +
         " deg to the horizontal (positive downwards); equal leads set at " + degrees(equal_lead_deg) +
         " deg.\n";
  if (by_cut_off) {
    char tolerance[32];
    // %g drops trailing zeros, so a tolerance of 0.5 would read "0.5" and not "0.500000".
    std::snprintf(tolerance, sizeof tolerance, "%g", cut_off_tolerance_pct);
    out += "Settings at which the mean cut-off of the two ends is 15, 20, ..., 75 % of the stroke (to " +
           std::string(tolerance) + " %),\nfound from " + degrees(range.from_deg) + " to " +
           degrees(range.to_deg) +
           " deg from mid-gear (positive downwards); events in % of the stroke, lengths in the engine's "
           "unit.\n\n";
  } else {
    out +=
        "Settings in degrees from mid-gear (positive downwards); events in % of the stroke, lengths in the "
        "engine's unit.\n\n";
  }
  return out;
}

std::string report_text(const NamedEngine& engine, const ComparedGear& gear, double equal_lead_deg,
                        const NotchingRange& range, ComparisonBasis basis) {
  const std::string heading = report_heading(engine, gear, equal_lead_deg, range, basis);
  // by_cut_off is dereferenced without a test, so the gear must have been evaluated on the cut-off
  // basis; otherwise the rows by setting are used.
  if (basis == ComparisonBasis::cut_off) return heading + cut_off_text(*gear.by_cut_off, gear.merit);
  return heading + notching_text(gear.rows, gear.merit);
}

// Holds neither the engine's name nor the figures of merit; --compare adds both itself.
std::string report_csv(const ComparedGear& gear, ComparisonBasis basis) {
  if (basis == ComparisonBasis::cut_off) return cut_off_csv(*gear.by_cut_off);
  return notching_csv(gear.rows);
}
