// The text console. Every console text goes to the real stdout or stderr
// and is also drawn on the graphics screen at a text cursor in a fixed-pitch
// font, the way console text appears over a graphics screen, so a user can
// read "Create empty file ?" while the graphics are up.
// A transcript of everything written (both streams, in order) is kept for
// tests and can be reset.
#pragma once

#include <string>

int console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int console_puts(const char* text);  // the text and a line end
// The error report: "text: description of the last system error\n" on stderr.
void console_error_report(const char* text);
int console_error_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_clear();  // clears the text screen and resets the text cursor

const std::string& console_transcript();
void console_reset_transcript();
