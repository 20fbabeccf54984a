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
  // In "%.3f" 2.5e65 takes 70 characters (66 digits, the point, three decimals) and 1.5e70 takes
  // 75, so both outgrow a 64-character buffer but fit the 128 of `whole` below.
  row.die_slip = 2.5e65;
  row.valve_travel = 1.5e70;
  const std::string text = notching_text(std::vector<NotchingRow>{row}, FiguresOfMerit{});
  for (double figure : {2.5e65, 1.5e70}) {
    char whole[128];
    std::snprintf(whole, sizeof whole, "%.3f", figure);
    EXPECT_NE(text.find(whole), std::string::npos) << whole << " not in\n" << text;
  }
}

// Each end's lead, port opening and over-travel stand under their own
// headings, in the text (figures right-aligned under the heading's last
// letter) and in the CSV (the field of the column of that name).
TEST(NotchingText, EachEndsLeadOpeningAndOverTravelStandUnderTheirHeadings) {
  NotchingRow row;
  row.setting = {-25, radians_from_degrees(-25), false};
  // All six figures differ even at three decimals, so a figure under the wrong heading cannot pass
  // for the right one; the last is 0 to show that a zero is still written out.
  row.events.head_lead = -0.0186;
  row.events.head_port_opening = 0.1875;
  row.events.head_over_travel = 0.1198;
  row.events.crank_lead = 0.0213;
  row.events.crank_port_opening = 0.1432;
  row.events.crank_over_travel = 0;
  const std::vector<NotchingRow> rows{row};

  const std::string text = notching_text(rows, FiguresOfMerit{});
  // An offset in the heading line is used on the row line as it stands, which holds only while "
  // Setting" begins its line.
  const size_t headings = text.find(" Setting");
  ASSERT_NE(headings, std::string::npos);
  const std::string heading_line = text.substr(headings, text.find('\n', headings) - headings);
  const size_t row_at = text.find('\n', headings) + 1;
  const std::string row_line = text.substr(row_at, text.find('\n', row_at) - row_at);
  // The n-th heading of that name, and the figure ending where it ends.
  auto figure_under = [&](const std::string& name, int nth) {
    size_t at = 0;
    // Each later search starts one past the last match, or the same heading would be found again.
    for (int k = 0; k <= nth; ++k) at = heading_line.find(" " + name, k == 0 ? 0 : at + 1);
    if (at == std::string::npos) return std::string("no heading");
    const size_t end = at + 1 + name.size();
    // With " Lead" found at 10, end is 15; a figure in columns 9 to 14 has its last space before
    // it at 8, so start is 9.
    const size_t start = row_line.find_last_of(' ', end - 1) + 1;
    return row_line.substr(start, end - start);
  };
  EXPECT_EQ(figure_under("Lead", 0), "-0.019") << text;
  // 0.1875 is exact in binary, so this is a true tie, rounded to the even last digit.
  EXPECT_EQ(figure_under("Open", 0), "0.188") << text;
  EXPECT_EQ(figure_under("Over", 0), "0.120") << text;
  EXPECT_EQ(figure_under("Lead", 1), "0.021") << text;
  EXPECT_EQ(figure_under("Open", 1), "0.143") << text;
  EXPECT_EQ(figure_under("Over", 1), "0.000") << text;

  const std::string csv = notching_csv(rows);
  const auto fields = [](const std::string& line) {
    // Starting with one empty field keeps empty fields in place, so positions still match the
    // header's.
    std::vector<std::string> out(1);
    for (char c : line)
      if (c == ',')
        out.emplace_back();
      else
        out.back() += c;
    return out;
  };
  const std::vector<std::string> names = fields(notching_csv_header);
  const size_t line_end = csv.find("\r\n");
  const std::vector<std::string> values =
      fields(csv.substr(line_end + 2, csv.find("\r\n", line_end + 2) - line_end - 2));
  // The lookup below uses a name's position as an index into values, so unequal sizes must stop
  // the test here.
  ASSERT_EQ(values.size(), names.size());
  const auto field = [&](const std::string& name) {
    for (size_t k = 0; k < names.size(); ++k)
      if (names[k] == name) return values[k];
    // An unknown name returns text that no expected figure equals, so the failure names the
    // column.
    return std::string("no column ") + name;
  };
  // The CSV keeps the fourth decimal that the text rounds away, and writes zero as a bare 0.
  EXPECT_EQ(field("head_lead_engine_unit"), "-0.0186");
  EXPECT_EQ(field("head_port_opening_engine_unit"), "0.1875");
  EXPECT_EQ(field("head_over_travel_engine_unit"), "0.1198");
  EXPECT_EQ(field("crank_lead_engine_unit"), "0.0213");
  EXPECT_EQ(field("crank_port_opening_engine_unit"), "0.1432");
  EXPECT_EQ(field("crank_over_travel_engine_unit"), "0");
}

}  // namespace
