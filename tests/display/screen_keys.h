// What the tests of the screens driven by keys share: the keyboard's
// extended keys, a key repeated, whether a text was drawn, and two
// notching tables agreeing in every figure.
#pragma once

#include <string>
#include <vector>

#include "analysis/notching_table.h"
#include "graphics/device.h"

namespace display_test {

// Extended keys as the keyboard sends them: 0, then the scan code.
inline const std::string up("\0H", 2);
inline const std::string down("\0P", 2);
inline const std::string left("\0K", 2);
inline const std::string right("\0M", 2);
inline const std::string page_down("\0Q", 2);
constexpr char esc = 27;

inline std::string times(const std::string& keys, int n) {
  std::string all;
  for (int k = 0; k < n; ++k) all += keys;
  return all;
}

inline bool drew(const std::string& text) {
  for (const TextInk& t : recorded_text_ink())
    if (t.text == text) return true;
  return false;
}

// The rows agree in every figure, bit for bit, their locks included.
inline bool same_rows(const std::vector<NotchingRow>& a, const std::vector<NotchingRow>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    const NotchingRow& x = a[k];
    const NotchingRow& y = b[k];
    if (x.setting.angle_rad != y.setting.angle_rad || x.lock.has_value() != y.lock.has_value() ||
        !(x.events == y.events) || x.die_slip != y.die_slip || x.valve_travel != y.valve_travel ||
        x.link_angle_min != y.link_angle_min || x.link_angle_max != y.link_angle_max ||
        x.die_deflection != y.die_deflection)
      return false;
    if (x.lock && (x.lock->fault != y.lock->fault || x.lock->crank_angle_deg != y.lock->crank_angle_deg))
      return false;
  }
  return true;
}

}  // namespace display_test
