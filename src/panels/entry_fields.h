// Keyboard entry fields drawn at a panel point. Only the keys allowed at the
// current position are taken; the typed text is drawn as it grows; Backspace
// repaints it in the panel's fill colour and redraws it shorter; the field
// ends on Enter or when the limit is reached. Enter on an empty field leaves
// the destination unwritten. Extended keys (0 and the code after it) are
// ignored entirely. The text is drawn at the field point, or further left
// when the field's longest text would not fit the panel there: whatever is
// typed stays inside the panel.
#pragma once

#include <cstdint>
#include <span>

#include "panels/panel.h"

// At most n characters from "0" to "z"; dest must hold n + 1.
void enter_text(const Panel& p, int16_t n, double u, double v, std::span<char> dest);
// At most 10 characters: a leading minus, digits, one decimal point.
void enter_real(const Panel& p, double u, double v, double& dest);
// At most 10 characters: a leading minus and digits; saturates to 16 bits.
// Kept for completeness; no caller in the program.
void enter_integer(const Panel& p, double u, double v, int16_t& dest);
