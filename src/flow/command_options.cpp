#include "flow/command_options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "records/record_file.h"

namespace cli {

std::optional<double> parse_number(std::string_view text) {
  const std::string s(text);
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<NotchingRange> parse_angles(std::string_view text) {
  const size_t a = text.find(':');
  const size_t b = a == std::string_view::npos ? a : text.find(':', a + 1);
  if (b == std::string_view::npos || text.find(':', b + 1) != std::string_view::npos) return std::nullopt;
  const auto from = parse_number(text.substr(0, a));
  const auto to = parse_number(text.substr(a + 1, b - a - 1));
  const auto step = parse_number(text.substr(b + 1));
  if (!from || !to || !step) return std::nullopt;
  return NotchingRange{*from, *to, *step};
}

std::optional<std::string> angle_fault(double deg) {
  if (std::fabs(deg) > max_notching_angle_deg) {
    char text[96];
    std::snprintf(text, sizeof text, "must lie within %g degrees of mid-gear", max_notching_angle_deg);
    return std::string(text);
  }
  return std::nullopt;
}

std::string listed_names(const std::vector<EngineRecord>& records) {
  std::vector<std::string> names;
  for (const EngineRecord& r : records) names.push_back(record_name(r));
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return compare_names(a.c_str(), b.c_str()) < 0;
  });
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + ("\"" + n + "\"");
  return list;
}

std::string degrees(double deg) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", deg);
  return text;
}

std::string lock_text(const SweepFailure& f) {
  return "it locks at crank angle " + std::to_string(f.crank_angle_deg) + " deg (" +
         assembly_fault_text(f.fault) + ")";
}

void print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int failure(const std::string& message) {
  std::fprintf(stderr, "linkwright: %s\n", message.c_str());
  return 1;
}

}  // namespace cli
