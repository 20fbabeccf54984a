/*
 * Turns an engine already evaluated for --report into a PDF, and settles the date it carries. The
 * caller gets the date from report_date first and passes it to write_report_pdf with the evaluated
 * gear. There prepare_report fills one document, the pages are drawn from it as display lists
 * while the graphics are open, and the lists go to the PDF writer. Failures come back as text for
 * the caller to print.
 */
#include "flow/report_pdf.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "display/report_pages.h"
#include "flow/main_loop.h"
#include "graphics/device.h"
#include "panels/screen.h"
#include "platform/headless.h"
#include "platform/vector_files.h"
#include "records/record_file.h"

std::optional<ReportDate> report_date(std::string& failure) {
  std::time_t when = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(epoch, &end, 10);
    // Seconds up to the end of the year 9999, so the year keeps four digits.
    constexpr long long last_second = 253402300799LL;
    // The empty string needs its own test, since strtoll then stops at the terminator just as it
    // does after a good number. "12x" fails because end is left at the x; 1714521600 passes and
    // gives 2024-05-01T00:00:00Z.
    if (*epoch == '\0' || *end != '\0' || errno == ERANGE || seconds < 0 || seconds > last_second) {
      failure = std::string("SOURCE_DATE_EPOCH must be a number of seconds since 1970, not '") + epoch + "'";
      return std::nullopt;
    }
    when = static_cast<std::time_t>(seconds);
  }
  std::tm utc{};
  char day[16], stamp[32];
  if (gmtime_r(&when, &utc) == nullptr || std::strftime(day, sizeof day, "%Y-%m-%d", &utc) == 0 ||
      std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0) {
    failure = "the date cannot be told";
    return std::nullopt;
  }
  return ReportDate{day, stamp};
}

void prepare_report(ReportDocument& doc, const NamedEngine& engine, const ComparedGear& gear,
                    double equal_lead_deg, const NotchingRange& range, const ReportDate& date) {
  doc.engine_name = engine.name;
  doc.source = data_file_name;
  doc.date = date.day;
  doc.version = program_version;
  doc.gear = engine.record.gear;
  doc.equal_lead_deg = equal_lead_deg;
  doc.range = range;
  make_report_document(doc, gear.trial, gear.rows, gear.merit);
}

std::string write_report_pdf(const std::string& path, const NamedEngine& engine, const ComparedGear& gear,
                             double equal_lead_deg, const NotchingRange& range, const ReportDate& date,
                             int& pages) {
  ReportDocument doc;
  prepare_report(doc, engine, gear, equal_lead_deg, range, date);

  // The pages are drawn on a screen of their own, with no window and no
  // keys: nothing here waits for one.
  use_headless(HeadlessOptions{});
  // The size must be asked for before the graphics start, because the device takes it over when it
  // opens.
  set_screen_size(report_page_width, report_page_height);
  start_graphics();
  const std::vector<DisplayList> drawn = draw_report_pages(doc);
  close_graphics();
  // Counted before the file is written, so pages is set even when the writing then fails.
  pages = static_cast<int>(drawn.size());
  PdfInfo info;
  info.title = "Linkwright report: " + engine.name;
  info.created = date.stamp;
  return write_pdf_file(path, drawn, PageLayout::a4, info);
}
