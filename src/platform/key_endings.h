// The endings that wait for a key before they end the program: the text,
// one getch, then end_program(status). See program_end.h for which failure
// takes which ending.
#pragma once

[[noreturn]] void end_after_stdout_text_and_key(int status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void end_after_stderr_text_and_key(int status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
