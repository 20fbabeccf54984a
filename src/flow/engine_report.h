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
  size_t index = 0;   // its place in the file
  std::string name;   // as stored
  std::string asked;  // as given on the command line
  // "engine "Gauge5inch" from lkw_data.dat (asked for "Gaug")"
  std::string took() const;
};

// The engine of the records (lkw_data.dat's, in their order) that the name
// selects; empty with failure set (no engines; none matches, the names
// there are listed).
std::optional<NamedEngine> named_engine(const std::vector<EngineRecord>& records, const std::string& asked,
                                        std::string& failure);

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
