// --report NAME --pdf FILE: the printed report of a stored engine, A4 pages
// of a PDF (display/report_pages.h says what is on each), drawn headless
// by the screens' own drawers and written the crash-safe way: a file
// standing under FILE is replaced only whole, or left as it was.
#pragma once

#include <optional>
#include <string>

#include "analysis/gear_comparison.h"
#include "analysis/notching_settings.h"
#include "display/report_pages.h"
#include "flow/engine_report.h"

// When a report is printed (UTC): that of SOURCE_DATE_EPOCH (seconds since
// 1970) when it is set, so a run can be repeated to the byte, else now.
struct ReportDate {
  std::string day;    // "2024-05-01", on the first page
  std::string stamp;  // "2024-05-01T00:00:00Z", the PDF's creation date
};
// Empty, with failure saying why, for a SOURCE_DATE_EPOCH that is no such
// number.
std::optional<ReportDate> report_date(std::string& failure);

// The report's document for the engine as evaluated for --report (gear:
// its trial found mid-gear and the valve reference; its rows those of the
// range's settings).
void prepare_report(ReportDocument& doc, const NamedEngine& engine, const ComparedGear& gear,
                    double equal_lead_deg, const NotchingRange& range, const ReportDate& date);

// Prepares the report, draws its pages on a headless screen of the page's
// size and writes them to path. Empty when the file stands written, with
// pages set to how many it has; else why not.
std::string write_report_pdf(const std::string& path, const NamedEngine& engine, const ComparedGear& gear,
                             double equal_lead_deg, const NotchingRange& range, const ReportDate& date,
                             int& pages);
