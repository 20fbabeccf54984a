#include "analysis/cut_off_report.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "analysis/notching_report.h"

namespace {

constexpr const char* csv_line_end = "\r\n";

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// The lines of a text, without their ends (a last line without its end
// counts too).
std::vector<std::string> lines_of(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    const size_t to = text.find(end, from);
    if (to == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, to - from));
    from = to + end.size();
  }
  return lines;
}

// The target in front of a row: "    15 %", as wide as the table's setting.
std::string target_text(double target) { return format("%6.0f %%", target); }

// The settings of each gear the range holds, as a title.
std::string forward_title(const NotchingRange& r) {
  if (r.to_deg < 0) return "Forward gear: no setting in the range";
  return "Forward gear: settings " + format("%.1f", std::max(r.from_deg, 0.0)) + " to " + format("%.1f", r.to_deg) +
         " deg";
}
std::string back_title(const NotchingRange& r) {
  if (!(r.from_deg <= -back_gear_edge_deg)) return "Back gear: no setting in the range";
  const std::string near = r.to_deg >= 0 ? "below 0.0" : format("%.1f", r.to_deg);
  return "Back gear: settings " + near + " down to " + format("%.1f", r.from_deg) + " deg";
}

}  // namespace

std::string cut_off_gear_title(const NotchingRange& range, int16_t direction) {
  return direction > 0 ? forward_title(range) : back_title(range);
}

const char* const cut_off_csv_columns = "target_cut_off_pct,gear,found,not_found_reason,mean_cut_off_pct";

std::string cut_off_csv_header() { return std::string(cut_off_csv_columns) + "," + notching_csv_header; }

std::vector<std::string> cut_off_csv_records(const CutOffSettings& settings) {
  // The found rows as the notching table's CSV writes them, taken in order.
  const std::vector<NotchingRow> found = found_rows(settings);
  const std::vector<std::string> table = lines_of(notching_csv(found), csv_line_end);
  const std::string header = notching_csv_header;
  const size_t notching_fields = static_cast<size_t>(std::count(header.begin(), header.end(), ',')) + 1;

  std::vector<std::string> records;
  size_t next = 1;  // line 0 is the header
  for (const std::vector<CutOffRow>* side : {&settings.forward, &settings.back})
    for (const CutOffRow& r : *side) {
      std::string line = format("%.9g", r.target_pct) + "," + (r.direction > 0 ? "forward" : "back") + ",";
      if (r.found()) {
        line += "yes,," + format("%.9g", *mean_cut_off(*r.row)) + "," + table.at(next++);
      } else {
        line += "no," + csv_field(r.why) + "," + std::string(notching_fields, ',');
      }
      records.push_back(line);
    }
  return records;
}

std::string cut_off_csv(const CutOffSettings& settings) {
  std::string out = cut_off_csv_header() + csv_line_end;
  for (const std::string& record : cut_off_csv_records(settings)) out += record + csv_line_end;
  return out;
}

CutOffTextLines cut_off_text_lines(const CutOffSettings& settings, const FiguresOfMerit& merit) {
  // The notching table's own text of the found rows: its headings and one
  // line a row come before the first empty line, the figures after it.
  const std::vector<NotchingRow> found = found_rows(settings);
  const std::string table = notching_text(found, merit);
  const size_t blank = table.find("\n\n");
  const std::string upper = table.substr(0, blank == std::string::npos ? table.size() : blank + 1);
  const std::vector<std::string> lines = lines_of(upper, "\n");
  const size_t headings = lines.size() >= found.size() ? lines.size() - found.size() : 0;

  CutOffTextLines out;
  // "Mean cut-off" over the target, the last two heading lines' fronts.
  for (size_t k = 0; k < headings; ++k) {
    const char* front = k + 1 == headings ? " cut-off" : k + 2 == headings ? "    Mean" : "        ";
    out.heading.push_back(front + lines[k]);
  }
  out.figures = blank == std::string::npos ? std::string() : table.substr(blank + 2);

  size_t next = headings;
  auto side_lines = [&](const std::vector<CutOffRow>& rows, std::vector<std::string>& into) {
    for (const CutOffRow& r : rows) {
      if (r.found())
        into.push_back(target_text(r.target_pct) + lines.at(next++));
      else
        into.push_back(target_text(r.target_pct) + "       -   " + r.why);
    }
  };
  side_lines(settings.forward, out.forward);
  side_lines(settings.back, out.back);
  out.forward_title = forward_title(settings.range);
  out.back_title = back_title(settings.range);
  return out;
}

std::string cut_off_text(const CutOffSettings& settings, const FiguresOfMerit& merit) {
  const CutOffTextLines t = cut_off_text_lines(settings, merit);
  std::string out;
  for (const std::string& h : t.heading) out += h + "\n";
  out += t.forward_title + "\n";
  for (const std::string& l : t.forward) out += l + "\n";
  out += t.back_title + "\n";
  for (const std::string& l : t.back) out += l + "\n";
  out += "\n" + t.figures;
  return out;
}
