// How the window's key events become key codes: printable characters come
// from text input (the user's layout), the other keys from key presses.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/key_codes.h"

// Keys that give no text: Enter (either) 13, Backspace 8, Escape 27, Tab 9,
// Ctrl+letter 1..26, F1..F10 and the cursor, page, Insert and Delete keys
// (also on the keypad with Num Lock off) as 0 and their scan code.
// Printable keys give nothing here: their text input does.
KeyCodes key_codes_for(SDL_Keycode key, uint16_t modifiers);

// The codes of a text input: each printable ASCII character; others
// (outside ASCII) are dropped.
std::string key_codes_for_text(const char* utf8);

// The screenshot keys, which the program never sees: F12 saves a PNG, F11
// an SVG.
inline bool is_screenshot_key(SDL_Keycode key) { return key == SDLK_F12; }
inline bool is_svg_screenshot_key(SDL_Keycode key) { return key == SDLK_F11; }
