// The codes one key press gives, whatever delivered it (the window, the
// web page): none, one, or 0 and a PC scan code.
#pragma once

#include <array>
#include <cstdint>

struct KeyCodes {
  int count = 0;
  std::array<uint8_t, 2> codes{};
};
