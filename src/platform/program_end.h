// Ending the program. end_program(status) unwinds to main through an
// exception of ours, so the window is closed and files are flushed on the way
// out, and tests can assert the status without forking.
#pragma once

struct ProgramEnd {
  int status;
};

[[noreturn]] void end_program(int status);
