// The notching table as text: a figure is written whole however many
// digits it takes.
#include "analysis/notching_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(NotchingText, AFigureOfManyDigitsIsWrittenWhole) {
  NotchingRow row;
  row.setting = {10, radians_from_degrees(10), false};
  row.die_slip = 2.5e65;
  row.valve_travel = 1.5e70;
  const std::string text = notching_text(std::vector<NotchingRow>{row}, FiguresOfMerit{});
  for (double figure : {2.5e65, 1.5e70}) {
    char whole[128];
    std::snprintf(whole, sizeof whole, "%.3f", figure);
    EXPECT_NE(text.find(whole), std::string::npos) << whole << " not in\n" << text;
  }
}

}  // namespace
