// Key events of the window to the keyboard's codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl_keys.h"

namespace {

std::vector<int> codes_of(SDL_Keycode key, uint16_t modifiers = KMOD_NONE) {
  const KeyCodes k = key_codes_for(key, modifiers);
  return std::vector<int>(k.codes.begin(), k.codes.begin() + k.count);
}

TEST(SdlKeys, KeysWithoutTextGiveTheirPcCodes) {
  struct Case {
    SDL_Keycode key;
    uint16_t modifiers;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, {13}},
      {SDLK_KP_ENTER, KMOD_NUM, {13}},
      {SDLK_BACKSPACE, KMOD_NONE, {8}},
      {SDLK_ESCAPE, KMOD_NONE, {27}},
      {SDLK_TAB, KMOD_NONE, {9}},
      {SDLK_F1, KMOD_NONE, {0, 59}},
      {SDLK_F5, KMOD_NONE, {0, 63}},
      {SDLK_F10, KMOD_NONE, {0, 68}},
      {SDLK_HOME, KMOD_NONE, {0, 71}},
      {SDLK_UP, KMOD_NONE, {0, 72}},
      {SDLK_PAGEUP, KMOD_NONE, {0, 73}},
      {SDLK_LEFT, KMOD_NONE, {0, 75}},
      {SDLK_RIGHT, KMOD_NONE, {0, 77}},
      {SDLK_END, KMOD_NONE, {0, 79}},
      {SDLK_DOWN, KMOD_NONE, {0, 80}},
      {SDLK_PAGEDOWN, KMOD_NONE, {0, 81}},
      {SDLK_INSERT, KMOD_NONE, {0, 82}},
      {SDLK_DELETE, KMOD_NONE, {0, 83}},
      {SDLK_UP, KMOD_LSHIFT, {0, 72}},
      // The keypad's cursor keys with Num Lock off; with it on the digits
      // arrive as text.
      {SDLK_KP_8, KMOD_NONE, {0, 72}},
      {SDLK_KP_3, KMOD_NONE, {0, 81}},
      {SDLK_KP_PERIOD, KMOD_NONE, {0, 83}},
      {SDLK_KP_8, KMOD_NUM, {}},
      {SDLK_KP_5, KMOD_NONE, {}},
      // Ctrl with a letter: its control code, as on a PC.
      {SDLK_c, KMOD_LCTRL, {3}},
      {SDLK_z, KMOD_RCTRL, {26}},
      {SDLK_c, KMOD_LCTRL | KMOD_LALT, {}},
      // Printable keys come as text, not here; keys the program has no code
      // for give nothing.
      {SDLK_a, KMOD_NONE, {}},
      {SDLK_SPACE, KMOD_NONE, {}},
      {SDLK_1, KMOD_LSHIFT, {}},
      {SDLK_F11, KMOD_NONE, {}},
      {SDLK_F12, KMOD_NONE, {}},
      {SDLK_LSHIFT, KMOD_LSHIFT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    EXPECT_EQ(codes_of(c.key, c.modifiers), c.codes);
  }
  EXPECT_TRUE(is_screenshot_key(SDLK_F12));
  EXPECT_FALSE(is_screenshot_key(SDLK_F11));
}

TEST(SdlKeys, TextGivesItsAsciiCharacters) {
  EXPECT_EQ(key_codes_for_text("a"), "a");
  EXPECT_EQ(key_codes_for_text(" "), " ");
  EXPECT_EQ(key_codes_for_text("Y"), "Y");
  EXPECT_EQ(key_codes_for_text("~"), "~");
  EXPECT_EQ(key_codes_for_text("ab1"), "ab1");  // an input method may commit several
  EXPECT_EQ(key_codes_for_text("\xC3\xA9"), "");  // outside ASCII: no code
  EXPECT_EQ(key_codes_for_text("a\xE2\x82\xAC" "b"), "ab");
  EXPECT_EQ(key_codes_for_text(""), "");
  EXPECT_EQ(key_codes_for_text(nullptr), "");
}

}  // namespace
