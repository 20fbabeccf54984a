/*
 * Writes each entry's two texts at one height, a text line further down per entry; "%s" keeps
 * percent signs literal.
 */
#include "display/key_lines.h"

#include "panels/panel_text.h"

void draw_key_lines(const Panel& p, const TextLines& lines, std::span<const KeyLine> keys, double keys_u,
                    double what_u, int first) {
  int k = first;
  for (const KeyLine& line : keys) {
    panel_printf(p, keys_u, lines.v(k), "%s", line.keys);
    panel_printf(p, what_u, lines.v(k), "%s", line.what);
    ++k;
  }
}
