/*
 * Each ending here writes its text, if it has one, and then leaves through end_program, which
 * flushes both streams and throws ProgramEnd, so the stack unwinds instead of the process stopping
 * on the spot.
 */
#include "platform/program_end.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/console.h"

std::string formatted_text(const char* format, va_list args) {
  va_list copy;
  // Measuring uses up the list it reads, so it gets a copy and args stays fresh for the second
  // pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  // Room for the terminator too: "abc" measures 3, takes 4 bytes and is cut back to 3.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

void end_program(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  throw ProgramEnd{status};
}

void end_after_stdout_text(int status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted_text(format, args);
  va_end(args);
  console_printf("%s", text.c_str());
  end_program(status);
}

void end_after_stderr_report(int status, const char* text, int error) {
  errno = error;
  end_after_stderr_report(status, text);
}

void end_after_stderr_report(int status, const char* text) {
  console_error_report(text);
  end_program(status);
}

void end_after_stderr_note(int status, const char* text) {
  std::fflush(stdout);
  std::fputs(text, stderr);
  end_program(status);
}
