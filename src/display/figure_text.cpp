/*
 * Prints one optional figure through a printf format; without a value, the format is rebuilt with
 * a string conversion and a dash printed through that.
 */
#include "display/figure_text.h"

#include <cstdio>
#include <cstring>

#include "panels/panel_text.h"

std::string format_figure(const char* format, std::optional<double> value) {
  char text[panel_text_buffer];
  if (value) {
    std::snprintf(text, sizeof text, format, *value);
    return text;
  }
  // Find the one conversion (skipping "%%") and give it a string instead.
  std::string dash_format;
  const char* p = format;
  while (*p != '\0') {
    if (p[0] == '%' && p[1] == '%') {
      // Kept doubled, because the rebuilt format goes through snprintf as well.
      dash_format += "%%";
      p += 2;
      continue;
    }
    if (p[0] != '%') {
      dash_format += *p++;
      continue;
    }
    // "%", flags, width, precision, conversion letter.
    const char* q = p + 1;
    std::string flags_and_width;
    while (*q != '\0' && std::strchr("-+ #0", *q) != nullptr) {
      // Only "-" carries over; the other flags mean nothing to a string conversion.
      if (*q == '-') flags_and_width += '-';
      ++q;
    }
    while (*q >= '0' && *q <= '9') flags_and_width += *q++;
    // The precision is dropped, as "%6.0s" would cut the dash away: "%6.2f" becomes "%6s", five
    // spaces and the dash.
    if (*q == '.') {
      ++q;
      while (*q >= '0' && *q <= '9') ++q;
    }
    if (*q != '\0') ++q;  // the conversion letter
    dash_format += "%" + flags_and_width + "s";
    p = q;
  }
  std::snprintf(text, sizeof text, dash_format.c_str(), "-");
  return text;
}
