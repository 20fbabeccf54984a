// What the commands that print a stored engine's notching table share
// (--report and --compare): the engine found by name as the engine
// selection finds it, the failures of its trial in the report's words, and
// the report's text and CSV of the engine as evaluated (on either basis).
// --compare prints exactly what --report prints of each engine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/gear_comparison.h"
#include "analysis/notching_settings.h"
#include "records/engine_record.h"

struct NamedEngine {
  EngineRecord record;
  std::string name;   // as stored
  std::string asked;  // as given on the command line
  // "engine "Gauge5inch" from lkw_data.dat (asked for "Gaug")"
  std::string took() const;
};

// The engine of lkw_data.dat that the name selects, read without holding
// the file (records/record_file.h: find_stored_selection); empty with
// failure set: the file cannot be read, holds no engines, none matches (the
// names there listed, at most some of them), or the record taken has an
// admission or rocker out of range. When other_name is given,
// *other_name_stored says whether a record of exactly that name is stored.
std::optional<NamedEngine> named_engine(const std::string& asked, std::string& failure,
                                        const char* other_name = nullptr, bool* other_name_stored = nullptr);

// Empty when the trial found mid-gear and the valve reference; otherwise
// what stopped it, as the report says it.
std::optional<std::string> trial_failure(const NamedEngine& engine, const GearTrial& trial,
                                         double equal_lead_deg);

// The report's opening lines: the title, mid-gear and the equal-lead
// setting, what the settings and units are; an empty line after them.
std::string report_heading(const NamedEngine& engine, const ComparedGear& gear, double equal_lead_deg,
                           const NotchingRange& range, ComparisonBasis basis);
// The heading, then the table and its figures of merit.
std::string report_text(const NamedEngine& engine, const ComparedGear& gear, double equal_lead_deg,
                        const NotchingRange& range, ComparisonBasis basis);
// The table as CSV (notching_csv, or cut_off_csv on the cut-off basis).
std::string report_csv(const ComparedGear& gear, ComparisonBasis basis);
