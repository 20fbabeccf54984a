// Key presses of the web page to the keyboard's codes: the same codes as
// the window gives, and which keys the page keeps from the browser.
#include "platform/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  std::string key;
  WebModifiers modifiers;
  std::vector<int> codes;
  bool taken;
};

constexpr WebModifiers none{};
constexpr WebModifiers ctrl{true, false, false};
constexpr WebModifiers alt{false, true, false};
constexpr WebModifiers altgr{true, true, false};
constexpr WebModifiers meta{false, false, true};

TEST(WebKeys, KeysGiveTheWindowsCodes) {
  const Case cases[] = {
      // Characters as the layout types them.
      {"a", none, {'a'}, true},
      {"Y", none, {'Y'}, true},
      {" ", none, {' '}, true},
      {"~", none, {'~'}, true},
      {"7", none, {'7'}, true},  // also the keypad's 7 with Num Lock on
      {"@", altgr, {'@'}, true},
      {"|", alt, {'|'}, true},
      // Keys without text.
      {"Enter", none, {13}, true},
      {"Backspace", none, {8}, true},
      {"Escape", none, {27}, true},
      {"Esc", none, {27}, true},
      {"Tab", none, {9}, true},
      {"F1", none, {0, 59}, true},
      {"F5", none, {0, 63}, true},
      {"F10", none, {0, 68}, true},
      {"Home", none, {0, 71}, true},
      {"ArrowUp", none, {0, 72}, true},
      {"PageUp", none, {0, 73}, true},
      {"ArrowLeft", none, {0, 75}, true},
      {"ArrowRight", none, {0, 77}, true},
      {"End", none, {0, 79}, true},
      {"ArrowDown", none, {0, 80}, true},
      {"Down", none, {0, 80}, true},
      {"PageDown", none, {0, 81}, true},
      {"Insert", none, {0, 82}, true},
      {"Delete", none, {0, 83}, true},
      // Ctrl with a letter is its control code; the browser keeps its
      // shortcut, and keeps named keys with Ctrl or Alt as well.
      {"c", ctrl, {3}, false},
      {"Z", ctrl, {26}, false},
      {"1", ctrl, {}, false},
      {"Tab", ctrl, {9}, false},
      {"ArrowLeft", alt, {0, 75}, false},
      // Nothing for keys the program has no code for.
      {"r", meta, {}, false},
      {"Enter", meta, {}, false},
      {"F11", none, {}, false},
      {"Shift", none, {}, false},
      {"Dead", none, {}, false},
      {"Unidentified", none, {}, false},
      {"\xC3\xA9", none, {}, false},  // outside ASCII
      {"\x7F", none, {}, false},
      {"", none, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key \"" + c.key + "\"");
    const WebKey k = web_key_codes(c.key, c.modifiers);
    EXPECT_EQ(std::vector<int>(k.codes.codes.begin(), k.codes.codes.begin() + k.codes.count), c.codes);
    EXPECT_EQ(k.taken, c.taken);
  }
}

TEST(WebKeys, F12AndF11AreTheScreenshotKeysAndGiveNoCode) {
  EXPECT_TRUE(is_web_screenshot_key("F12"));
  EXPECT_FALSE(is_web_screenshot_key("F11"));
  EXPECT_FALSE(is_web_screenshot_key("f12"));
  EXPECT_EQ(web_key_codes("F12", none).codes.count, 0);
  EXPECT_TRUE(is_web_svg_screenshot_key("F11"));
  EXPECT_FALSE(is_web_svg_screenshot_key("F12"));
  EXPECT_EQ(web_key_codes("F11", none).codes.count, 0);
}

}  // namespace
