/*
 * Sums a set of notching rows up in one pass, keeping for each figure the extreme value and the
 * setting where it occurs. Both public entry points run the same loop and differ only in the test
 * that picks the rows. A figure no counted row supplies stays empty.
 */
#include "analysis/figures_of_merit.h"

#include <cmath>

namespace {

// The strict comparison keeps the first of equal values, so the order of the rows decides which
// setting is reported: 2.0 at 10 degrees and again at 12 gives 10.
void take_larger(std::optional<FigureAtSetting>& best, double value, double angle_deg) {
  if (!best || value > best->value) best = FigureAtSetting{value, angle_deg};
}

void take_smaller(std::optional<FigureAtSetting>& best, double value, double angle_deg) {
  if (!best || value < best->value) best = FigureAtSetting{value, angle_deg};
}

}  // namespace

bool is_working_setting(const NotchingRow& row) {
  if (!row.assembled()) return false;
  const auto& head = row.events.percent[head_cut_off];
  const auto& crank = row.events.percent[crank_cut_off];
  if (!head || !crank) return false;
  const double mean = (*head + *crank) / 2;
  // Only the mean is tested: cut-offs of 78 and 70 % average 74 and count, though one end lies
  // past 75.
  return mean >= working_cut_off_low && mean <= working_cut_off_high;
}

namespace {

// counts may accept only rows holding both cut-offs, because the loop dereferences them unchecked.
template <class Counts>
FiguresOfMerit figures_over(std::span<const NotchingRow> rows, Counts counts) {
  FiguresOfMerit f;
  for (const NotchingRow& row : rows) {
    if (!counts(row)) continue;
    ++f.working_settings;
    const double deg = row.setting.angle_deg;
    const double difference =
        std::fabs(*row.events.percent[head_cut_off] - *row.events.percent[crank_cut_off]);
    take_larger(row.direction > 0 ? f.forward_cut_off_difference : f.back_cut_off_difference, difference,
                deg);
    for (const auto& lead : {row.events.head_lead, row.events.crank_lead}) {
      if (!lead) continue;
      take_smaller(f.lead_min, *lead, deg);
      take_larger(f.lead_max, *lead, deg);
    }
    if (row.die_slip) take_larger(f.largest_die_slip, *row.die_slip, deg);
  }
  return f;
}

}  // namespace

FiguresOfMerit figures_of_merit(std::span<const NotchingRow> rows) { return figures_over(rows, is_working_setting); }

FiguresOfMerit figures_of_merit_of_every_row(std::span<const NotchingRow> rows) {
  return figures_over(rows, [](const NotchingRow& row) {
    return row.assembled() && row.events.percent[head_cut_off] && row.events.percent[crank_cut_off];
  });
}
