/*
 * Turns pixel distances and text widths into fractions of a panel, which place, back and wrap
 * text. Widths are measured in the text style in force, so the style must stay the same from
 * measuring to drawing. Nothing is kept between calls.
 */
#include "panels/panel_layout.h"

#include "graphics/device.h"
#include "panels/panel_text.h"
#include "panels/screen.h"

namespace {

// The height of a capital of the normal text at 640 x 480: a line of it is
// this and the gap.
constexpr double normal_text_height_at_640 = 8;

}  // namespace

double layout_px(double px_at_640) {
  // The gaps grow with the letters, as the graphics device scales them.
  return px_at_640 * size_factor();
}

TextLines text_lines(const Panel& p, double margin_px) {
  const double rows = static_cast<double>(screen_max_y()) * p.height;
  TextLines lines;
  // Written so that NaN fails too; the defaults then avoid dividing by zero.
  if (!(rows > 0)) return lines;
  lines.top = 1 - layout_px(margin_px) / rows;
  lines.pitch = layout_px(normal_text_height_at_640 + line_gap_px) / rows;
  return lines;
}

double panel_u_of_pixels(const Panel& p, double pixels) {
  const double columns = static_cast<double>(screen_max_x()) * p.width;
  return columns > 0 ? pixels / columns : 0;
}

void text_right(const Panel& p, double u_right, double v, const char* text) {
  // Passing the text through "%s" draws a percent sign in it literally.
  panel_printf(p, u_right - panel_u_of_pixels(p, text_width(text)), v, "%s", text);
}

void text_centred(const Panel& p, double u_centre, double v, const char* text) {
  panel_printf(p, u_centre - panel_u_of_pixels(p, text_width(text)) / 2, v, "%s", text);
}

void line_band(const Panel& p, double u, double du, double v, double pitch, int16_t colour) {
  // With v 0.5 and pitch 0.1 the band spans 0.41 to 0.505, leaving 0.005 before the next; draw it
  // before the text.
  panel_bar(p, u, v - pitch * 0.9, du, pitch * 0.95, colour);
}

std::vector<std::string> wrapped_lines(const Panel& p, const std::string& text, double du) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    const std::string longer = line.empty() ? word : line + " " + word;
    // An empty line takes any word, so an overwide first word pushes no blank line.
    if (!line.empty() && panel_u_of_pixels(p, text_width(longer.c_str())) > du) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
