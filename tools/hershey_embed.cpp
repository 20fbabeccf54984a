// Build-time tool: reads Hershey stroke fonts in their .jhf text format and
// writes a C++ source holding them as tables, so the program carries its
// fonts and reads nothing at run time.
//
//   hershey_embed OUTPUT.cpp NAME=FONT.jhf [NAME=FONT.jhf ...]
//
// Each NAME becomes `const StrokeFont NAME_stroke_font` (see
// src/graphics/stroke_font.h).
//
// The .jhf format, one glyph per record, glyphs in character order from the
// blank (code 32) on:
//   columns 1-5  the glyph's catalogue number (ignored here),
//   columns 6-8  the number of coordinate pairs, the bounds pair included,
//   then that many pairs of characters, each the coordinate plus 'R'; the
//   first pair is the glyph's left and right bounds, the pair " R" lifts the
//   pen. A long record may go on over following lines.
// y grows downwards, as on the screen.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int first_code = 32;
constexpr int pen_up = -128;  // the marker written for " R"

struct Glyph {
  int left = 0, right = 0;
  std::vector<int> coords;  // x, y pairs; (pen_up, pen_up) lifts the pen
};

struct Font {
  std::string name;
  std::string path;
  std::vector<Glyph> glyphs;
};

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "hershey_embed: %s: %s\n", path.c_str(), what.c_str());
  std::exit(1);
}

// Parses the whole file; every record must be complete and well formed.
std::vector<Glyph> parse_jhf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, "cannot open");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::vector<Glyph> glyphs;
  size_t pos = 0;
  int record = 0;
  while (pos < text.size()) {
    // Blank lines between records carry nothing.
    if (text[pos] == '\n' || text[pos] == '\r') {
      ++pos;
      continue;
    }
    ++record;
    const std::string where = "record " + std::to_string(record);
    if (pos + 8 > text.size()) fail(path, where + ": truncated header");
    const std::string count_field = text.substr(pos + 5, 3);
    char* end = nullptr;
    const long pairs = std::strtol(count_field.c_str(), &end, 10);
    if (end == count_field.c_str() || pairs < 1 || pairs > 999) fail(path, where + ": bad vertex count");
    pos += 8;

    // The pairs, skipping the line ends of a record that goes on over lines.
    std::vector<char> chars;
    chars.reserve(static_cast<size_t>(pairs) * 2);
    while (chars.size() < static_cast<size_t>(pairs) * 2) {
      if (pos >= text.size()) fail(path, where + ": fewer coordinates than its count");
      const char c = text[pos++];
      if (c == '\n' || c == '\r') continue;
      if (c < ' ' || c > '~') fail(path, where + ": character outside the coordinate range");
      chars.push_back(c);
    }
    // The rest of the line must be empty.
    while (pos < text.size() && text[pos] != '\n') {
      if (text[pos] != '\r' && text[pos] != ' ') fail(path, where + ": more coordinates than its count");
      ++pos;
    }

    Glyph g;
    g.left = chars[0] - 'R';
    g.right = chars[1] - 'R';
    if (g.right < g.left) fail(path, where + ": right bound left of the left bound");
    for (size_t i = 2; i < chars.size(); i += 2) {
      if (chars[i] == ' ' && chars[i + 1] == 'R') {
        g.coords.push_back(pen_up);
        g.coords.push_back(pen_up);
      } else {
        g.coords.push_back(chars[i] - 'R');
        g.coords.push_back(chars[i + 1] - 'R');
      }
    }
    glyphs.push_back(std::move(g));
  }
  // Printable ASCII at least, so every character the program writes exists.
  if (glyphs.size() < 95) fail(path, "fewer than the 95 printable characters");
  return glyphs;
}

// The top and bottom of the capital H: the font's cap line and base line.
void cap_metrics(const Font& f, int& cap_top, int& baseline) {
  const Glyph& h = f.glyphs['H' - first_code];
  cap_top = 1000;
  baseline = -1000;
  for (size_t i = 0; i < h.coords.size(); i += 2) {
    if (h.coords[i] == pen_up) continue;
    cap_top = std::min(cap_top, h.coords[i + 1]);
    baseline = std::max(baseline, h.coords[i + 1]);
  }
  if (cap_top >= baseline) fail(f.path, "the capital H has no height");
}

void write_font(std::FILE* out, const Font& f) {
  std::fprintf(out, "// From %s.\n", f.path.c_str());
  std::fprintf(out, "const int8_t %s_coords[] = {\n", f.name.c_str());
  std::vector<size_t> first;
  size_t n = 0;
  for (const Glyph& g : f.glyphs) {
    first.push_back(n / 2);
    std::fprintf(out, " ");
    for (int c : g.coords) {
      std::fprintf(out, " %d,", c);
      ++n;
    }
    std::fprintf(out, "\n");
  }
  if (n == 0) std::fprintf(out, "  0,\n");
  std::fprintf(out, "};\n");
  std::fprintf(out, "const StrokeGlyph %s_glyphs[] = {\n", f.name.c_str());
  for (size_t i = 0; i < f.glyphs.size(); ++i) {
    const Glyph& g = f.glyphs[i];
    std::fprintf(out, "  {%d, %d, %zu, %zu},\n", g.left, g.right, first[i], g.coords.size() / 2);
  }
  std::fprintf(out, "};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: hershey_embed OUTPUT.cpp NAME=FONT.jhf ...\n");
    return 2;
  }
  std::vector<Font> fonts;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "hershey_embed: expected NAME=FONT.jhf, got '%s'\n", arg.c_str());
      return 2;
    }
    Font f;
    f.name = arg.substr(0, eq);
    f.path = arg.substr(eq + 1);
    f.glyphs = parse_jhf(f.path);
    fonts.push_back(std::move(f));
  }

  // Written to a temporary name and renamed, so a failed run leaves no
  // half-written source for the build to pick up.
  const std::string output = argv[1];
  const std::string temporary = output + ".tmp";
  std::FILE* out = std::fopen(temporary.c_str(), "w");
  if (out == nullptr) {
    std::perror(temporary.c_str());
    return 1;
  }
  std::fprintf(out, "// Generated by tools/hershey_embed.cpp from the Hershey fonts; do not edit.\n");
  std::fprintf(out, "// The Hershey Fonts were originally created by Dr. A. V. Hershey while\n");
  std::fprintf(out, "// working at the U. S. National Bureau of Standards. The format of the\n");
  std::fprintf(out, "// font data was originally created by James Hurt, Cognition, Inc.\n");
  std::fprintf(out, "#include \"graphics/stroke_font.h\"\n\n");
  std::fprintf(out, "namespace {\n\n");
  for (const Font& f : fonts) write_font(out, f);
  std::fprintf(out, "}  // namespace\n\n");
  for (const Font& f : fonts) {
    int cap_top = 0, baseline = 0;
    cap_metrics(f, cap_top, baseline);
    int lowest = baseline, highest = cap_top;
    for (const Glyph& g : f.glyphs)
      for (size_t i = 0; i < g.coords.size(); i += 2)
        if (g.coords[i] != pen_up) {
          lowest = std::max(lowest, g.coords[i + 1]);
          highest = std::min(highest, g.coords[i + 1]);
        }
    std::fprintf(out,
                 "const StrokeFont %s_stroke_font = {%s_glyphs, %zu, %s_coords, %d, %d, %d, %d};\n",
                 f.name.c_str(), f.name.c_str(), f.glyphs.size(), f.name.c_str(), cap_top, baseline,
                 highest, lowest);
  }
  if (std::fclose(out) != 0 || std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::perror(output.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
