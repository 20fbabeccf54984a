// A few figures that sum a notching table up, for comparing one design with
// another at a glance. They look at the working settings only: those whose
// cut-off (the mean of the two cylinder ends) lies between 15 and 75 % of
// the stroke, where an engine is actually notched up to run.
#pragma once

#include <optional>
#include <span>

#include "analysis/notching_table.h"

constexpr double working_cut_off_low = 15;  // percent of stroke
constexpr double working_cut_off_high = 75;

// A figure and the setting (degrees) where it occurs.
struct FigureAtSetting {
  double value = 0;
  double angle_deg = 0;
};

struct FiguresOfMerit {
  // The largest difference between the head-end and the crank-end cut-off
  // (percentage points, never negative) over the working settings of
  // forward gear (the crank turning forwards: settings 0 and above) and of
  // back gear (below 0).
  std::optional<FigureAtSetting> forward_cut_off_difference;
  std::optional<FigureAtSetting> back_cut_off_difference;
  // The smallest and the largest lead of either end over the working
  // settings of both gears.
  std::optional<FigureAtSetting> lead_min;
  std::optional<FigureAtSetting> lead_max;
  // The largest die slip over the same settings.
  std::optional<FigureAtSetting> largest_die_slip;
  int working_settings = 0;  // how many rows the figures were taken over
};

// A row counts as working when it was assembled, both cut-offs were found
// and their mean lies within the working range (ends included).
bool is_working_setting(const NotchingRow& row);

FiguresOfMerit figures_of_merit(std::span<const NotchingRow> rows);

// The same figures with every row that assembled with both cut-offs
// counted as working: for rows chosen by their cut-off, each at a target
// of the working range.
FiguresOfMerit figures_of_merit_of_every_row(std::span<const NotchingRow> rows);
