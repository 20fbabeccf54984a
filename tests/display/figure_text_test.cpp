// A figure of a screen line, and the dash that takes its place when it
// cannot be computed.
#include <gtest/gtest.h>

#include <optional>

#include "display/figure_text.h"

namespace {

TEST(FigureText, ADashTakesTheFiguresPlaceInItsWidth) {
  struct Case {
    const char* format;
    std::optional<double> value;
    const char* expected;
  };
  const Case cases[] = {
      {"Admission   %6.2f %% (before dead centre)", 12.5, "Admission    12.50 % (before dead centre)"},
      {"Admission   %6.2f %% (before dead centre)", std::nullopt, "Admission        - % (before dead centre)"},
      {"Lead        %6.3f    ", std::nullopt, "Lead             -    "},
      {"Maximum valve opening %5.3f", std::nullopt, "Maximum valve opening     -"},
      {"Maximum valve opening %5.3f", 0.25, "Maximum valve opening 0.250"},
      {"%-5.3f|", std::nullopt, "-    |"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_figure(c.format, c.value), c.expected) << c.format;
}

}  // namespace
