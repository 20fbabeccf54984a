// The valve diagrams screen's state and keys: the settings shown, kept in
// the table's order each with its colour, one of them picked.
#include "display/diagrams_screen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/device.h"
#include "platform/keyboard.h"

namespace {

// Compared with scan only when key is key_extended, as the second code of an extended key.
constexpr int scan_up = 72;
constexpr int scan_left = 75;
constexpr int scan_right = 77;
constexpr int scan_down = 80;

bool is_shown(const DiagramsScreen& s, size_t setting) {
  return std::any_of(s.shown.begin(), s.shown.end(), [&](const ShownSetting& x) { return x.setting == setting; });
}

// Takes the first of diagram_colours that no shown setting has, so a colour given up by '-' is the
// next handed out if no earlier one is free. The fallback after the loop isn't reached through
// show, which stops at as many settings as there are colours.
int16_t free_colour(const DiagramsScreen& s) {
  for (int16_t c : diagram_colours)
    if (std::none_of(s.shown.begin(), s.shown.end(), [&](const ShownSetting& x) { return x.colour == c; })) return c;
  return diagram_colours.back();
}

// The shown settings in the table's order, the picked one still picked.
void keep_in_order(DiagramsScreen& s) {
  // picked is a position, which the sort can change, so the setting's number is kept and looked up
  // again afterwards. Shown numbers are unique, so it finds one entry; shown must not be empty.
  const size_t picked_setting = s.shown[s.picked].setting;
  std::sort(s.shown.begin(), s.shown.end(),
            [](const ShownSetting& a, const ShownSetting& b) { return a.setting < b.setting; });
  for (size_t k = 0; k < s.shown.size(); ++k)
    if (s.shown[k].setting == picked_setting) s.picked = k;
}

// The nearest of the table's settings from `from` the given way that is not
// shown yet.
std::optional<size_t> next_free(const DiagramsScreen& s, size_t from, bool up) {
  const size_t n = s.settings.size();
  for (size_t k = from;;) {
    if (up) {
      if (k + 1 >= n) return std::nullopt;
      ++k;
    } else {
      // Tested before the decrement because k is unsigned and would wrap round below 0.
      if (k == 0) return std::nullopt;
      --k;
    }
    if (!is_shown(s, k)) return k;
  }
}

// Does nothing for a missing or already shown setting or a full list, so callers may offer
// duplicates.
void show(DiagramsScreen& s, std::optional<size_t> setting) {
  if (!setting || is_shown(s, *setting) || s.shown.size() >= max_shown_settings) return;
  s.shown.push_back({*setting, free_colour(s)});
}

}  // namespace

void start_diagrams_screen(DiagramsScreen& s, const NotchingScreen& table) {
  s.engine_name = table.engine_name;
  s.input = table.input;
  s.settings = table.settings;
  s.shown.clear();
  s.picked = 0;
  s.harmonic = true;
  if (s.settings.empty()) return;
  std::optional<size_t> pass, nearest_mid;
  for (size_t k = 0; k < s.settings.size(); ++k) {
    if (s.settings[k].is_pass && !pass) pass = k;
    // The strict comparison keeps the earlier setting when two are equally far from 0.
    if (!nearest_mid || std::fabs(s.settings[k].angle_deg) < std::fabs(s.settings[*nearest_mid].angle_deg))
      nearest_mid = k;
  }
  // The pass's setting first, so it is black and picked; then full forward
  // gear, mid-gear and full back gear.
  show(s, pass ? pass : nearest_mid);
  show(s, s.settings.size() - 1);
  show(s, nearest_mid);
  show(s, size_t{0});
  // The first one shown is at position 0 until the sort. With nine settings, the pass at 6 and
  // mid-gear at 4, shown is 6, 8, 4, 0, then 0, 4, 6, 8 with picked 2.
  s.picked = 0;
  keep_in_order(s);
}

void recompute_diagrams_screen(DiagramsScreen& s) {
  std::vector<NotchingSetting> settings;
  for (const ShownSetting& x : s.shown) settings.push_back(s.settings[x.setting]);
  compute_valve_diagrams(s.input, settings, s.diagrams);
}

DiagramsKeyAction diagrams_screen_key(DiagramsScreen& s, int key, int scan) {
  // With nothing shown, s.shown[s.picked] below would be out of range, so only leaving works.
  if (s.shown.empty()) return key == 'M' || key == 'm' || key == key_escape ? DiagramsKeyAction::leave
                                                                            : DiagramsKeyAction::none;
  if (key == key_extended) {
    switch (scan) {
      case scan_up:
        if (s.picked == 0) return DiagramsKeyAction::none;
        --s.picked;
        return DiagramsKeyAction::redraw;
      case scan_down:
        if (s.picked + 1 >= s.shown.size()) return DiagramsKeyAction::none;
        ++s.picked;
        return DiagramsKeyAction::redraw;
      case scan_left:
      case scan_right: {
        const std::optional<size_t> to = next_free(s, s.shown[s.picked].setting, scan == scan_right);
        if (!to) return DiagramsKeyAction::none;
        // Only the number changes, so the colour stays. With 4 and 5 shown and 4 picked, Right
        // skips to 6, and the sort moves picked from 0 to 1.
        s.shown[s.picked].setting = *to;
        keep_in_order(s);
        return DiagramsKeyAction::recompute;
      }
      default:
        return DiagramsKeyAction::none;
    }
  }
  switch (key) {
    case 'M':
    case 'm':
    case key_escape:
      return DiagramsKeyAction::leave;
    case 'H':
    case 'h':
      s.harmonic = !s.harmonic;
      return DiagramsKeyAction::redraw;
    case '+': {
      if (s.shown.size() >= max_shown_settings) return DiagramsKeyAction::none;
      const size_t from = s.shown[s.picked].setting;
      std::optional<size_t> added = next_free(s, from, true);
      if (!added) added = next_free(s, from, false);
      if (!added) return DiagramsKeyAction::none;
      show(s, added);
      // show appends, so the new setting is last until keep_in_order runs.
      s.picked = s.shown.size() - 1;
      keep_in_order(s);
      return DiagramsKeyAction::recompute;
    }
    case '-':
      if (s.shown.size() <= 1) return DiagramsKeyAction::none;
      s.shown.erase(s.shown.begin() + static_cast<std::ptrdiff_t>(s.picked));
      // The setting after the erased one moves into its position and is picked; if the last was
      // erased, the new last is.
      s.picked = std::min(s.picked, s.shown.size() - 1);
      return DiagramsKeyAction::recompute;
    default:
      return DiagramsKeyAction::none;
  }
}
