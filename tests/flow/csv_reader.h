// Reading back the CSV the commands write, as a spreadsheet would.
#pragma once

#include <string>
#include <vector>

namespace flow_test {

// RFC 4180 records: every line ends in CRLF; fields split at commas, a
// quoted field kept whole with its doubled quotes undone.
struct Csv {
  std::vector<std::vector<std::string>> records;
  bool crlf_only = true;  // no bare LF or CR

  static Csv parse(const std::string& text) {
    Csv csv;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (quoted) {
        if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else if (c == '"') {
          quoted = false;
        } else {
          field += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        record.push_back(field);
        field.clear();
      } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        record.push_back(field);
        field.clear();
        csv.records.push_back(record);
        record.clear();
        ++i;
      } else if (c == '\r' || c == '\n') {
        csv.crlf_only = false;
      } else {
        field += c;
      }
    }
    if (!field.empty() || !record.empty()) csv.crlf_only = false;  // a last line without its end
    return csv;
  }
};

}  // namespace flow_test
