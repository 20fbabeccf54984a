// Console output: the real streams, the transcript and the text screen over
// the graphics, kept in step byte for byte.
#include "platform/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/console_screen.h"

namespace {

struct ConsoleLog {
  std::string transcript;
  size_t seen = 0;  // how much of the transcript stood on the screen at the last key read
};
ConsoleLog console_log;

// Writes to the stream at once, so a crash or a killed process loses
// nothing already reported, then shows it on the graphics screen.
void emit(FILE* stream, std::string_view text) {
  if (text.empty()) return;
  // Both streams are flushed after every write, so they interleave on a
  // terminal in the order written, as the transcript records them.
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
  console_log.transcript.append(text);
  console_screen_write(text);
}

// Formats into a string of whatever length the text needs and writes it to
// the stream; returns the length, or a negative count when the format fails
// (nothing is written then).
int emit_formatted(FILE* stream, const char* format_text, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format_text, copy);
  va_end(copy);
  if (n < 0) return n;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format_text, args);
  text.resize(static_cast<size_t>(n));
  emit(stream, text);
  return n;
}

}  // namespace

int console_printf(const char* format_text, ...) {
  va_list args;
  va_start(args, format_text);
  const int n = emit_formatted(stdout, format_text, args);
  va_end(args);
  return n;
}

int console_puts(const char* text) {
  std::string line = text != nullptr ? text : "";
  line += '\n';
  emit(stdout, line);
  return static_cast<int>(line.size());
}

void console_error_report(const char* text) {
  const int error = errno;  // before anything below can change it
  std::string report;
  if (text != nullptr && text[0] != '\0') {
    report = text;
    report += ": ";
  }
  report += std::strerror(error);
  report += '\n';
  emit(stderr, report);
  errno = error;
}

int console_error_printf(const char* format_text, ...) {
  va_list args;
  va_start(args, format_text);
  const int n = emit_formatted(stderr, format_text, args);
  va_end(args);
  return n;
}

void console_clear() { console_screen_clear(); }

const std::string& console_transcript() { return console_log.transcript; }

void console_mark_seen() { console_log.seen = console_log.transcript.size(); }

bool console_unseen() { return console_log.transcript.size() > console_log.seen; }

void console_reset_transcript() {
  console_log.transcript.clear();
  console_log.seen = 0;
  reset_console_screen();
}
