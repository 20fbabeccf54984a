// Key events to key codes (see sdl_keys.h).
#include "platform/sdl_keys.h"

namespace {

KeyCodes one(int code) { return KeyCodes{1, {static_cast<uint8_t>(code), 0}}; }
// The leading 0 tells the reader that a scan code follows, so Up becomes 0, 72.
KeyCodes extended(int scan_code) { return KeyCodes{2, {0, static_cast<uint8_t>(scan_code)}}; }

struct ScanCode {
  SDL_Keycode key;
  int scan_code;
};

constexpr ScanCode navigation[] = {
    {SDLK_HOME, 71}, {SDLK_UP, 72},   {SDLK_PAGEUP, 73},   {SDLK_LEFT, 75},   {SDLK_RIGHT, 77},
    {SDLK_END, 79},  {SDLK_DOWN, 80}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
};

// The keypad with Num Lock off: the cursor keys printed on it.
constexpr ScanCode keypad_navigation[] = {
    {SDLK_KP_7, 71}, {SDLK_KP_8, 72}, {SDLK_KP_9, 73}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77},
    {SDLK_KP_1, 79}, {SDLK_KP_2, 80}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83},
};

constexpr int f1_scan_code = 59;

}  // namespace

// Modifiers matter only to the keypad and the letters: Ctrl+Enter still gives 13.
KeyCodes key_codes_for(SDL_Keycode key, uint16_t modifiers) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return one(13);
    case SDLK_BACKSPACE:
      return one(8);
    case SDLK_ESCAPE:
      return one(27);
    case SDLK_TAB:
      return one(9);
    default:
      break;
  }
  // The key values of F1 to F10 are consecutive, so F3 gives 59 + 2 = 61. F11 and F12 fall outside
  // the range and end with no code.
  if (key >= SDLK_F1 && key <= SDLK_F10) return extended(f1_scan_code + (key - SDLK_F1));
  for (const ScanCode& s : navigation) {
    if (s.key == key) return extended(s.scan_code);
  }
  // With Num Lock on, a keypad digit falls through to the empty result, since its text input
  // already delivers it; a code from here as well would enter the key twice.
  if ((modifiers & KMOD_NUM) == 0) {
    for (const ScanCode& s : keypad_navigation) {
      if (s.key == key) return extended(s.scan_code);
    }
  }
  // Ctrl with a letter gives no text; on a PC it is the letter's control code.
  if ((modifiers & KMOD_CTRL) != 0 && (modifiers & (KMOD_ALT | KMOD_GUI)) == 0 && key >= SDLK_a &&
      key <= SDLK_z) {
    // Ctrl+C gives 3 and Ctrl+Z gives 26.
    return one(key - SDLK_a + 1);
  }
  return KeyCodes{};
}

std::string key_codes_for_text(const char* utf8) {
  std::string codes;
  if (utf8 == nullptr) return codes;
  for (const char* p = utf8; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so this bytewise test drops
    // such a character whole. Control codes and 0x7F are dropped too.
    if (byte >= 0x20 && byte < 0x7F) codes += static_cast<char>(byte);
  }
  return codes;
}
