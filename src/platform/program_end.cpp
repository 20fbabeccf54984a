#include "platform/program_end.h"

void end_program(int status) { throw ProgramEnd{status}; }
