// Key values of the web page to key codes (see web_keys.h).
#include "platform/web_keys.h"

namespace {

struct Named {
  std::string_view key;
  KeyCodes codes;
};

constexpr KeyCodes one(int code) { return KeyCodes{1, {static_cast<uint8_t>(code), 0}}; }
constexpr KeyCodes extended(int scan_code) { return KeyCodes{2, {0, static_cast<uint8_t>(scan_code)}}; }

// Older browsers' names ("Esc", "Up", "Del") stand beside today's.
constexpr Named named_keys[] = {
    {"Enter", one(13)},
    {"Backspace", one(8)},
    {"Escape", one(27)},
    {"Esc", one(27)},
    {"Tab", one(9)},
    {"F1", extended(59)},
    {"F2", extended(60)},
    {"F3", extended(61)},
    {"F4", extended(62)},
    {"F5", extended(63)},
    {"F6", extended(64)},
    {"F7", extended(65)},
    {"F8", extended(66)},
    {"F9", extended(67)},
    {"F10", extended(68)},
    {"Home", extended(71)},
    {"ArrowUp", extended(72)},
    {"Up", extended(72)},
    {"PageUp", extended(73)},
    {"ArrowLeft", extended(75)},
    {"Left", extended(75)},
    {"ArrowRight", extended(77)},
    {"Right", extended(77)},
    {"End", extended(79)},
    {"ArrowDown", extended(80)},
    {"Down", extended(80)},
    {"PageDown", extended(81)},
    {"Insert", extended(82)},
    {"Delete", extended(83)},
    {"Del", extended(83)},
};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

WebKey web_key_codes(std::string_view key, WebModifiers m) {
  if (m.meta) return WebKey{};
  const bool ctrl_only = m.ctrl && !m.alt;
  if (key.size() == 1) {
    const char c = key[0];
    if (c < 0x20 || c > 0x7E) return WebKey{};
    // Ctrl with a letter is a control code on a PC; the browser keeps its
    // shortcut (Ctrl+R, Ctrl+C) as well.
    if (ctrl_only) {
      if (!is_letter(c)) return WebKey{};
      return WebKey{one((c | 0x20) - 'a' + 1), false};
    }
    return WebKey{one(static_cast<unsigned char>(c)), true};
  }
  // With Ctrl or Alt the code still comes, as in the window, but the
  // browser keeps its shortcut (Ctrl+Tab, Alt+Left).
  for (const Named& n : named_keys) {
    if (n.key == key) return WebKey{n.codes, !m.ctrl && !m.alt};
  }
  return WebKey{};
}
