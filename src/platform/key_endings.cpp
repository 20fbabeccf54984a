// The endings that wait for one key first, so the user can read the message
// over the graphics screen (see program_end.h for the whole family). They
// sit above the keyboard, which itself may end the program (the window
// closed, the headless keys run out) and so needs the plain endings below it.
#include "platform/key_endings.h"

#include <cstdarg>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"

void end_after_stdout_text_and_key(int status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted_text(format, args);
  va_end(args);
  console_printf("%s", text.c_str());
  getch();
  end_program(status);
}

void end_after_stderr_text_and_key(int status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted_text(format, args);
  va_end(args);
  console_error_printf("%s", text.c_str());
  getch();
  end_program(status);
}
