// The notching screen's state and keys: the pass's values taken once, the
// range changed a degree or a step at a time, the rows scrolled a page at a
// time.
#include "display/notching_screen.h"

#include <algorithm>
#include <cmath>

#include "records/engine_record.h"
#include "graphics/device.h"
#include "platform/keyboard.h"

namespace {

constexpr int scan_page_up = 73;
constexpr int scan_page_down = 81;
constexpr double range_key_step_deg = 1;

// The nearest listed step above (larger) or below the current one.
double next_step(double step, bool larger) {
  if (larger) {
    for (double s : notching_steps)
      if (s > step) return s;
    return step;
  }
  for (auto s = notching_steps.rbegin(); s != notching_steps.rend(); ++s)
    if (*s < step) return *s;
  return step;
}

// A changed range is taken only when it still makes a table.
bool try_range(NotchingScreen& screen, NotchingRange range) {
  if (range == screen.range || notching_range_fault(range)) return false;
  screen.range = range;
  return true;
}

int last_first_row(const NotchingScreen& screen) {
  return std::max(0, static_cast<int>(screen.rows.size()) - std::max(1, screen.visible_rows));
}

}  // namespace

void start_notching_screen(NotchingScreen& screen, const PassView& pass) {
  screen.engine_name = record_name(pass.engine);
  screen.input.gear = pass.engine.gear;
  screen.input.mid_gear_angle = pass.solution.mid_gear_angle;
  screen.input.equal_lead_offset = pass.solution.equal_lead_offset;
  screen.pass_angle_rad = pass.solution.lifting_arm_angle;
  screen.equal_lead_deg = pass.equal_lead_arm_angle;
  screen.range = NotchingRange{};
  screen.first_row = 0;
}

void recompute_notching_screen(NotchingScreen& screen) {
  notching_settings(screen.range, screen.pass_angle_rad, screen.settings);
  compute_notching_table(screen.input, screen.settings, screen.workspace, screen.rows);
  screen.merit = figures_of_merit(screen.rows);
  clamp_first_row(screen);
}

void clamp_first_row(NotchingScreen& screen) {
  screen.first_row = std::clamp(screen.first_row, 0, last_first_row(screen));
}

NotchingKeyAction notching_screen_key(NotchingScreen& screen, int key, int scan) {
  if (key == key_extended) {
    const int page = std::max(1, screen.visible_rows);
    int first = screen.first_row;
    if (scan == scan_page_down) first = std::min(first + page, last_first_row(screen));
    if (scan == scan_page_up) first = std::max(first - page, 0);
    if (first == screen.first_row) return NotchingKeyAction::none;
    screen.first_row = first;
    return NotchingKeyAction::redraw;
  }
  if (key == 'M' || key == 'm' || key == key_escape) return NotchingKeyAction::leave;
  if (key == 'W' || key == 'w') return NotchingKeyAction::what_if;
  if (key == 'V' || key == 'v') return NotchingKeyAction::diagrams;

  NotchingRange r = screen.range;
  switch (key) {
    case 'F':
      r.from_deg += range_key_step_deg;
      break;
    case 'f':
      r.from_deg -= range_key_step_deg;
      break;
    case 'T':
      r.to_deg += range_key_step_deg;
      break;
    case 't':
      r.to_deg -= range_key_step_deg;
      break;
    case 'S':
      r.step_deg = next_step(r.step_deg, true);
      break;
    case 's':
      r.step_deg = next_step(r.step_deg, false);
      break;
    default:
      return NotchingKeyAction::none;
  }
  return try_range(screen, r) ? NotchingKeyAction::recompute : NotchingKeyAction::none;
}
