// The three entry fields share one editing loop; they differ in the keys
// they take at each position and in what they make of the finished text.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "panels/entry_fields.h"
#include "graphics/device.h"
#include "platform/keyboard.h"

namespace {

enum class FieldKind { text, real, integer };

constexpr int number_field_limit = 10;

bool is_digit(int key) { return key >= '0' && key <= '9'; }

struct Field {
  FieldKind kind;
  int limit;
  std::string working;  // limit + 1 zeros: the typed text and its terminator
  int count = 0;
  bool point_allowed = true;  // real field: no decimal point typed yet

  bool accepts(int key) const {
    if (key == key_enter) return true;
    if (count > 0 && key == key_backspace) return true;
    switch (kind) {
      case FieldKind::text:
        return key >= '0' && key <= 'z';
      case FieldKind::real:
        if (count == 0 && (key == '-' || key == '.')) return true;
        return is_digit(key) || (key == '.' && point_allowed);
      case FieldKind::integer:
        return is_digit(key) || (count == 0 && key == '-');
    }
    return false;
  }
};

// The widest character the field takes with count characters typed, judged
// by the width of the text it makes with the tail after it (so the
// rounding of a single small character cannot hide the difference).
char widest_key(Field field, int count, const std::string& tail) {
  field.count = count;
  char widest = '\0';
  int widest_width = -1;
  for (int key = ' '; key <= '~'; ++key) {
    if (!field.accepts(key)) continue;
    const std::string text =
        std::string(static_cast<size_t>(count == 0 ? 1 : field.limit - 1), static_cast<char>(key)) + tail;
    const int width = text_width(text.c_str());
    if (width > widest_width) {
      widest = static_cast<char>(key);
      widest_width = width;
    }
  }
  return widest;
}

// Where the field's text starts: at the field point, unless the longest
// text the field can hold (its limit in the widest characters it takes)
// would then run past the panel's right edge. The text then starts as far
// left as it must to end inside the outline, though never left of the
// panel, so every character typed stands on the panel's fill, readable,
// and is blanked with the panel.
int field_column(const Panel& p, double u, const Field& field) {
  const int column = panel_column(p, u);
  std::string tail;
  if (field.limit > 1) tail.assign(static_cast<size_t>(field.limit - 1), widest_key(field, 1, ""));
  const std::string longest = widest_key(field, 0, tail) + tail;
  const int latest_start = panel_column(p, 1) - 1 - text_width(longest.c_str());
  if (column <= latest_start) return column;
  return std::max(latest_start, panel_column(p, 0) + 1);
}

// Runs the editing loop; true when text was entered (false when Enter was
// pressed on an empty field). The text is field.working.c_str().
bool edit(const Panel& p, double u, double v, Field& field) {
  const int column = field_column(p, u, field);
  const int row = panel_row(p, v);
  field.working.assign(static_cast<size_t>(field.limit) + 1, '\0');
  field.count = 0;
  field.point_allowed = true;

  for (;;) {
    // A key sent as 0 and a second code (arrows, function keys) is dropped
    // whole, so its second code never types a character.
    int key = read_ordinary_key();
    while (!field.accepts(key)) key = read_ordinary_key();

    if (field.count == 0) {
      // Even Enter is stored: a first character of Enter marks the empty
      // field whose destination stays as it was.
      field.working[0] = static_cast<char>(key);
      if (key != key_enter) out_text_xy(column, row, field.working.c_str());
      if (key == '.') field.point_allowed = false;
      field.count = 1;
    } else if (key == key_backspace) {
      --field.count;
      // Painting the whole text in the fill colour removes it; the shorter
      // text is then drawn again in the outline colour.
      set_colour(p.fill_colour);
      out_text_xy(column, row, field.working.c_str());
      if (field.working[field.count] == '.') field.point_allowed = true;
      set_colour(p.outline_colour);
      field.working[field.count] = '\0';
      out_text_xy(column, row, field.working.c_str());
    } else if (key != key_enter) {
      field.working[field.count] = static_cast<char>(key);
      out_text_xy(column, row, field.working.c_str());
      if (key == '.') field.point_allowed = false;
      ++field.count;
    }

    if (key == key_enter || field.count >= field.limit) break;
  }
  return field.working[0] != static_cast<char>(key_enter);
}

}  // namespace

void enter_text(const Panel& p, int16_t n, double u, double v, std::span<char> dest) {
  // The text and its terminator must fit dest, whatever limit was asked for.
  if (dest.empty() || n < 1) return;
  const int limit = static_cast<int>(std::min<size_t>(static_cast<size_t>(n), dest.size() - 1));
  if (limit < 1) return;

  Field field{FieldKind::text, limit, {}};
  if (!edit(p, u, v, field)) return;
  std::copy_n(field.working.c_str(), field.count, dest.begin());
  dest[static_cast<size_t>(field.count)] = '\0';
}

void enter_real(const Panel& p, double u, double v, double& dest) {
  Field field{FieldKind::real, number_field_limit, {}};
  if (!edit(p, u, v, field)) return;
  // Only a leading minus, digits and one point can be typed, and ten of
  // them cannot overflow a double; "-" or "." alone gives 0.
  dest = std::strtod(field.working.c_str(), nullptr);
}

void enter_integer(const Panel& p, double u, double v, int16_t& dest) {
  Field field{FieldKind::integer, number_field_limit, {}};
  if (!edit(p, u, v, field)) return;
  // Ten digits can exceed 16 bits (and a 32-bit long): the value saturates
  // to the nearest 16-bit integer instead of wrapping.
  const long value = std::strtol(field.working.c_str(), nullptr, 10);
  dest = static_cast<int16_t>(std::clamp<long>(value, std::numeric_limits<int16_t>::min(),
                                               std::numeric_limits<int16_t>::max()));
}
