// Our own SVG writer (see vector_output.h): the shapes of vector_picture.h
// as plain SVG 1.1 text, for the build without cairo (the web page), in
// the same geometry cairo is given.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

#include "graphics/png_stored.h"
#include "graphics/vector_output.h"
#include "graphics/vector_picture.h"

namespace {

constexpr double pi = std::numbers::pi;

void hex_colour(std::string& out, const Rgb& c) {
  static const char digits[] = "0123456789abcdef";
  out += '#';
  for (const uint8_t v : {c.r, c.g, c.b}) {
    out += digits[v >> 4];
    out += digits[v & 15];
  }
}

// Three bytes become four characters of six bits each. A remainder is filled up with zero bits and
// padded with '=': the single byte 0x4D gives "TQ==", the bytes 0x4D 0x61 give "TWE=". Empty input
// appends nothing.
void base64(std::string& out, const std::vector<uint8_t>& bytes) {
  static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t k = 0;
  for (; k + 2 < bytes.size(); k += 3) {
    const uint32_t v = (uint32_t{bytes[k]} << 16) | (uint32_t{bytes[k + 1]} << 8) | bytes[k + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out += table[(v >> shift) & 63];
  }
  if (k < bytes.size()) {
    const bool two = k + 1 < bytes.size();
    const uint32_t v = (uint32_t{bytes[k]} << 16) | (two ? uint32_t{bytes[k + 1]} << 8 : 0);
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += two ? table[(v >> 6) & 63] : '=';
    out += '=';
  }
}

// Appends path data to the given string and remembers the last point written, because an SVG arc
// names only its end and starts wherever the path stands.
class PathText {
 public:
  explicit PathText(std::string& out) : out_(out) {}

  void point(char command, double x, double y) {
    out_ += command;
    append_number(out_, x);
    out_ += ' ';
    append_number(out_, y);
    x_ = x;
    y_ = y;
  }

  // An arc in pieces of at most a quarter turn, so no piece is ambiguous;
  // counter-clockwise on the screen is SVG's sweep flag 0.
  void arc(const PathStep& s) {
    const double sx = s.x + s.r * std::cos(s.a0), sy = s.y - s.r * std::sin(s.a0);
    // A sector's path stands at the centre here, so this line is its first edge; a ring already
    // stands at the arc's start and gets none. The tolerance absorbs rounding in the sine and
    // cosine.
    if (std::abs(sx - x_) > 1e-6 || std::abs(sy - y_) > 1e-6) point('L', sx, sy);
    // A full circle gives 4 pieces and 100 degrees gives 2 of 50. The circle has to be split,
    // since SVG drops an arc that ends where it starts. The 1e-9 stops rounding from adding a
    // piece to an exact multiple of a quarter turn.
    const int pieces = std::max(1, static_cast<int>(std::ceil((s.a1 - s.a0) / (pi / 2) - 1e-9)));
    for (int k = 1; k <= pieces; ++k) {
      const double a = s.a0 + (s.a1 - s.a0) * k / pieces;
      out_ += 'A';
      append_number(out_, s.r);
      out_ += ' ';
      append_number(out_, s.r);
      out_ += " 0 0 0 ";
      const double x = s.x + s.r * std::cos(a), y = s.y - s.r * std::sin(a);
      append_number(out_, x);
      out_ += ' ';
      append_number(out_, y);
      x_ = x;
      y_ = y;
    }
  }

  void path(const std::vector<PathStep>& steps) {
    for (const PathStep& s : steps) {
      switch (s.kind) {
        case PathStep::Kind::move: point('M', s.x, s.y); break;
        case PathStep::Kind::line: point('L', s.x, s.y); break;
        case PathStep::Kind::arc: arc(s); break;
        // x_ and y_ are not moved back to the subpath's start. That holds because vector_picture
        // begins each part of a path with a move, which sets them again before an arc reads them.
        case PathStep::Kind::close: out_ += 'Z'; break;
      }
    }
  }

 private:
  std::string& out_;
  double x_ = 0, y_ = 0;
};

void shape_element(std::string& out, const VectorPicture& picture, const VectorShape& s) {
  if (s.paint == VectorShape::Paint::image) {
    if (s.pixels == nullptr) return;
    const Framebuffer image{picture.width, picture.height, *s.pixels};
    out += "<image x=\"0\" y=\"0\" width=\"" + std::to_string(picture.width) + "\" height=\"" +
           std::to_string(picture.height) +
           "\" preserveAspectRatio=\"none\" style=\"image-rendering:pixelated\" xlink:href=\"data:image/png;base64,";
    base64(out, encode_png_stored(image));
    out += "\"/>\n";
    return;
  }
  out += "<path d=\"";
  PathText(out).path(s.path);
  out += '"';
  if (s.paint == VectorShape::Paint::fill) {
    out += " fill=\"";
    hex_colour(out, s.colour);
    // Nonzero is SVG's default fill rule, so only even-odd is written out; in the same way mitre
    // joins go unnamed for strokes below.
    out += s.even_odd ? "\" fill-rule=\"evenodd\"/>\n" : "\"/>\n";
    return;
  }
  out += " fill=\"none\" stroke=\"";
  hex_colour(out, s.colour);
  out += "\" stroke-width=\"";
  append_number(out, s.width);
  out += s.round ? "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"" : "\" stroke-linecap=\"butt\"";
  if (!s.dashes.empty()) {
    out += " stroke-dasharray=\"";
    for (size_t k = 0; k < s.dashes.size(); ++k) {
      if (k > 0) out += ' ';
      // Dash lengths repeat along the line, so their rounding errors add up, hence six decimals:
      // 2.828427 cut to 2.828 would be off by about 0.04 pixels after a hundred dashes.
      append_number(out, s.dashes[k], 6);
    }
    out += "\" stroke-dashoffset=\"";
    append_number(out, s.dash_offset, 6);
    out += '"';
  }
  out += "/>\n";
}

}  // namespace

std::string plain_svg_of_drawing(const DisplayList& list) {
  if (list.width <= 0 || list.height <= 0) return {};
  const VectorPicture picture = vector_picture(list);
  const std::string w = std::to_string(picture.width), h = std::to_string(picture.height);
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
      "width=\"" + w + "px\" height=\"" + h + "px\" viewBox=\"0 0 " + w + " " + h + "\">\n";

  // Every clip rectangle once.
  std::map<std::tuple<double, double, double, double>, int> clips;
  // The size is taken before the insertion, so ids count from 0 in order of first appearance, and
  // try_emplace leaves a rectangle seen before with its first id: boxes B, A, B give B 0 and A 1.
  // The definitions below come out in the map's order instead, which does no harm as they are
  // referred to by id.
  for (const VectorShape& s : picture.shapes)
    if (s.clip) clips.try_emplace({s.clip->x, s.clip->y, s.clip->width, s.clip->height}, static_cast<int>(clips.size()));
  if (!clips.empty()) {
    out += "<defs>\n";
    for (const auto& [box, id] : clips) {
      out += "<clipPath id=\"c" + std::to_string(id) + "\"><rect x=\"";
      append_number(out, std::get<0>(box));
      out += "\" y=\"";
      append_number(out, std::get<1>(box));
      out += "\" width=\"";
      append_number(out, std::get<2>(box));
      out += "\" height=\"";
      append_number(out, std::get<3>(box));
      out += "\"/></clipPath>\n";
    }
    out += "</defs>\n";
  }

  out += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"";
  hex_colour(out, picture.background);
  out += "\"/>\n";
  // Shapes in a row with the same clip share one group.
  int group = -1;
  for (const VectorShape& s : picture.shapes) {
    // The lookup cannot fail, since the loop above entered the clip of every shape under the same
    // key; -1 stands for no clip.
    const int id = s.clip ? clips.at({s.clip->x, s.clip->y, s.clip->width, s.clip->height}) : -1;
    // Ids 0, 0, -1, 1 open group c0 for two shapes, close it, write the third shape bare and open
    // c1, which the line after the loop closes.
    if (id != group) {
      if (group >= 0) out += "</g>\n";
      if (id >= 0) out += "<g clip-path=\"url(#c" + std::to_string(id) + ")\">\n";
      group = id;
    }
    shape_element(out, picture, s);
  }
  if (group >= 0) out += "</g>\n";
  out += "</svg>\n";
  return out;
}
