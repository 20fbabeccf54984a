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
  // Both searches are strict, so a step already in the list moves to its neighbour: from 2.5 the
  // larger is 5 and the smaller 2. At either end the step comes back as it was (10 stays 10).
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
  // The equality test makes S at the largest step, or s at the smallest, count as no change, so no
  // table is recomputed for it. A range with a fault is dropped whole and the screen keeps the one
  // it had.
  if (range == screen.range || notching_range_fault(range)) return false;
  screen.range = range;
  return true;
}

// The rows found, ordered by their settings: back gear from the setting
// farthest from mid-gear in, then forward gear outward.
std::vector<NotchingRow> rows_by_setting(const CutOffSettings& s) {
  std::vector<NotchingRow> rows = found_rows(s);
  // Rows with equal angles keep the order found_rows gave them.
  std::stable_sort(rows.begin(), rows.end(), [](const NotchingRow& a, const NotchingRow& b) {
    return a.setting.angle_deg < b.setting.angle_deg;
  });
  return rows;
}

}  // namespace

// Only the inputs are set here; settings, rows, merit and lines stay as they were until
// recompute_notching_screen runs, so that call has to come before the first drawing.
void start_notching_screen(NotchingScreen& screen, const PassView& pass) {
  screen.engine_name = record_name(pass.engine);
  screen.input.gear = pass.engine.gear;
  screen.input.mid_gear_angle = pass.solution.mid_gear_angle;
  screen.input.equal_lead_offset = pass.solution.equal_lead_offset;
  screen.pass_angle_rad = pass.solution.lifting_arm_angle;
  screen.equal_lead_deg = pass.equal_lead_arm_angle;
  screen.range = NotchingRange{};
  screen.basis = ComparisonBasis::setting;
  screen.scroll = TableScroll{};
}

void recompute_notching_screen(NotchingScreen& screen) {
  if (screen.basis == ComparisonBasis::cut_off) {
    screen.settings.clear();
    // The curve, merit, rows and lines below all read screen.cut_off, so it has to be filled
    // first.
    compute_cut_off_settings(screen.input, screen.range, screen.workspace, screen.cut_off);
    screen.difference = cut_off_difference_curve(screen.cut_off);
    screen.merit = cut_off_figures_of_merit(screen.cut_off);
    screen.rows = rows_by_setting(screen.cut_off);
    // The lines come from the cut-off settings and not from screen.rows, since a target not found
    // has a line but no row. Scrolling therefore counts lines.
    cut_off_lines(screen.cut_off, screen.lines);
    clamp_first_row(screen);
    return;
  }
  notching_settings(screen.range, screen.pass_angle_rad, screen.settings);
  compute_notching_table(screen.input, screen.settings, screen.workspace, screen.rows);
  screen.merit = figures_of_merit(screen.rows);
  // What the other basis left is emptied, so that nothing drawn later can mix the two.
  screen.cut_off = CutOffSettings{};
  screen.difference = CutOffDifferenceCurve{};
  make_notching_lines(screen);
}

void make_notching_lines(NotchingScreen& screen) {
  screen.lines.clear();
  screen.lines.reserve(screen.rows.size());
  for (const NotchingRow& row : screen.rows) screen.lines.push_back(row_line(row));
  clamp_first_row(screen);
}

void clamp_first_row(NotchingScreen& screen) {
  clamp_table_rows(screen.scroll, static_cast<int>(screen.lines.size()));
}

NotchingKeyAction notching_screen_key(NotchingScreen& screen, int key, int scan) {
  if (key == key_extended) {
    const int count = static_cast<int>(screen.lines.size());
    bool moved = false;
    if (scan == scan_page_down) moved = scroll_table_rows(screen.scroll, count, +1);
    if (scan == scan_page_up) moved = scroll_table_rows(screen.scroll, count, -1);
    return moved ? NotchingKeyAction::redraw : NotchingKeyAction::none;
  }
  if (key == 'M' || key == 'm' || key == key_escape) return NotchingKeyAction::leave;
  if (key == 'W' || key == 'w') return NotchingKeyAction::what_if;
  if (key == 'V' || key == 'v') return NotchingKeyAction::diagrams;
  if (key == 'C' || key == 'c') return NotchingKeyAction::compare;
  if (key == 'B' || key == 'b') {
    screen.basis = screen.basis == ComparisonBasis::setting ? ComparisonBasis::cut_off : ComparisonBasis::setting;
    // The two bases list different rows, so a scroll position from one means nothing in the other.
    screen.scroll.first_row = 0;
    return NotchingKeyAction::recompute;
  }

  // The keys change a copy, which try_range either takes or refuses.
  NotchingRange r = screen.range;
  // Here the case of the letter gives the direction, unlike the commands above, which take either
  // case.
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
