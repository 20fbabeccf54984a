// How the web page's key presses become key codes: the same codes as in the
// window. A key press arrives as the browser's key value (the character the
// user's layout gives, or a key name such as "Enter" or "ArrowUp") with its
// modifiers.
#pragma once

#include <string_view>

#include "platform/key_codes.h"

struct WebModifiers {
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

struct WebKey {
  KeyCodes codes;
  // The page keeps the key from the browser (no scrolling on Space or the
  // arrows, no leaving the page on Backspace). Keys the program has no code
  // for, and shortcuts with Ctrl, Alt (on a named key) or the system key,
  // stay the browser's.
  bool taken = false;
};

// A printable ASCII character gives its code (with Alt too, since some
// layouts type characters through it; Ctrl with Alt is AltGr); Ctrl with a
// letter its control code 1..26; Enter 13, Backspace 8, Escape 27, Tab 9;
// F1..F10 and the cursor, page, Insert and Delete keys 0 and their scan
// code (the keypad gives these names itself with Num Lock off). Characters
// outside ASCII, dead keys and keys with the system key give nothing.
WebKey web_key_codes(std::string_view key, WebModifiers modifiers);

// The screenshot keys, which the program never sees: the page saves the
// screen as a PNG (F12) or as an SVG (F11) instead.
inline bool is_web_screenshot_key(std::string_view key) { return key == "F12"; }
inline bool is_web_svg_screenshot_key(std::string_view key) { return key == "F11"; }
