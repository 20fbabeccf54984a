// Ending the program: the one family of endings. Each operation says in its
// name what it writes where and whether it waits for a key first; every one
// unwinds to main through ProgramEnd (after both streams are flushed), so
// the window is closed and files are flushed on the way out, and tests can
// assert the status without forking. Console text goes to the real stream
// and onto the graphics screen (console.h); a key is one getch (keyboard.h),
// and a key wait that ends the program itself (the window closed, the
// headless keys run out) ends it with its own status.
//
//   end_program(status)                        writes nothing
//   end_after_stdout_text(status, ...)         the text on standard output
//   end_after_stderr_report(status, text, e)   the error report "text: <reason>\n"
//                                              on standard error
//   end_after_stdout_text_and_key(status, ...) the text on standard output, a key
//   end_after_stderr_text_and_key(status, ...) the text on standard error, a key
//                                              (these two in key_endings.h: they
//                                              read the keyboard, which may itself
//                                              end the program through this file)
//   end_after_stderr_note(status, text)        the text on the real standard error
//                                              only: not console text, not drawn
//
// Which ending each failure of the program takes, with its status:
//   graphics cannot be opened ("Graphics error: ...", "Press any key to
//     halt:")                                  stdout text and key, 1
//   a gear that cannot be assembled            stderr text and key, 1
//   a record whose admission or rocker is out
//     of range, where the selection takes it   stderr text and key, 1
//   "results.txt" cannot be made or written    stdout text, 1
//     ("Cannot write Results file: <reason>")
//   the record file: "Failed to create empty file", "Failed to lock 'Data'
//     file" and the write and read failures
//     that carry a reason                      stderr report, 1
//   the record file: its own messages ("Failed to open 'Temp' file", a
//     record file that is not a regular file or is too large, a new
//     record file that cannot be made: "Failed to read 'Data' file for
//     appending: <reason>", ...)               stdout text, 1
//   "Create empty file ?" answered N (after the error report of "Failed to
//     open 'Data' file:")                      nothing more, 1
//   the empty record ("Close Window")          stdout text, 0
//   the window's close button                  nothing, 0
//   no window and no terminal to give a key    nothing, 1
//   the headless keys run out ("input ended")  stderr note, 3
// A normal quit returns from run_program and so ends with 0. The command
// line (flow/command_line.cpp, where every ending becomes the exit status)
// adds its own: 2 for a bad command line, the reports' 0, 1 and 2, and 1
// with a line on stderr for an unexpected exception.
#pragma once

#include <cstdarg>
#include <string>

struct ProgramEnd {
  int status;
};

[[noreturn]] void end_program(int status);
[[noreturn]] void end_after_stdout_text(int status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The report's reason is the system's description of error (an errno
// value); without one, of errno as it stands.
[[noreturn]] void end_after_stderr_report(int status, const char* text, int error);
[[noreturn]] void end_after_stderr_report(int status, const char* text);
[[noreturn]] void end_after_stderr_note(int status, const char* text);

// printf formatting into a string, for the endings' texts.
std::string formatted_text(const char* format, va_list args);
