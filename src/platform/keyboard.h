// The keyboard: one key code per call, without echo.
// Enter 13, Backspace 8, Escape 27; an extended key (function, cursor and
// page keys) gives 0 and then its PC scan code on the next call:
// F1 59 ... F10 68, Home 71, Up 72, PgUp 73, Left 75, Right 77, End 79,
// Down 80, PgDn 81, Insert 82, Delete 83.
// Before waiting, the screen is brought up to date by the backend.
#pragma once

constexpr int key_enter = 13;
constexpr int key_backspace = 8;
constexpr int key_escape = 27;
constexpr int key_extended = 0;

int getch();

// Whether a key is waiting to be read, without waiting for one: for a
// computation that any key stops. The screen is brought up to date first,
// as before a key is read. Headless, see headless.h for when a key counts
// as pressed while the program works.
bool key_waiting();

// One keystroke: an ordinary key's code, or an extended key's 0 together
// with the scan code after it, so that second code is never read as a key
// of its own (an arrow's 72 is not an 'H').
struct Keystroke {
  int code = 0;  // key_extended for an extended key
  int scan = 0;  // an extended key's scan code; 0 for an ordinary key
  bool extended() const { return code == key_extended; }
};
Keystroke read_keystroke();
// The next ordinary key's code: extended keys are read and dropped whole.
int read_ordinary_key();

// For a program about to end: when console text was written since the last
// key read (a last message such as "Close Window"), the screen is shown and
// one key is awaited, so the message can be read before the window goes.
// Returns at once otherwise. The window's close button counts as the key.
void hold_unseen_console();

// One keystroke from the terminal, for a program that has no window: when
// standard input is a terminal, reads one byte in raw mode without echo
// (the terminal's settings are restored afterwards and the rest of a
// multi-byte key sequence is discarded); Enter gives 13 and the terminal's
// erase key 8. Returns -1 at once when standard input is not a terminal or
// cannot be read.
int read_terminal_key();
