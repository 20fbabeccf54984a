// Menu entry 7 in the whole program: the row of the pass on the notching
// screen shows, column by column and for both cylinder ends, the very
// figures the summary (menu entry 2) shows for the same pass, in forward
// gear and after the lifting arm was re-set into back gear; but for the
// port opening, which is the summary's maximum valve opening only as far
// as the port is wide, marked when the valve runs on past it.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/notching_drawing.h"
#include "flow/screen_log.h"

namespace flow_test {
namespace {

// A figure as it reads, without the blanks of its field.
std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// One cylinder end's figures in the table's column order: cut-off,
// exhaust, compression, admission, lead, port opening.
using EndFigures = std::array<std::string, 6>;

// The summary's lines of one end, from its heading on: each label's figure.
EndFigures summary_end(const std::vector<TextInk>& texts, const std::string& heading) {
  struct Line {
    const char* label;
    size_t column;
  };
  constexpr Line lines[] = {{"Cut-off", 0},   {"Exhaust", 1}, {"Compression", 2},
                            {"Admission", 3}, {"Lead", 4},    {"Maximum valve opening", 5}};
  EndFigures figures;
  size_t k = 0;
  while (k < texts.size() && texts[k].text != heading) ++k;
  for (size_t found = 0; k < texts.size() && found < std::size(lines); ++k) {
    for (const Line& line : lines) {
      const std::string label = line.label;
      const std::string& t = texts[k].text;
      if (t.rfind(label + " ", 0) != 0) continue;
      // The figure follows the label; the percentages end in " %".
      std::string figure = t.substr(label.size());
      if (const size_t percent = figure.find('%'); percent != std::string::npos) figure.resize(percent);
      figures[line.column] = trimmed(figure);
      ++found;
    }
  }
  return figures;
}

struct PassRow {
  std::string setting;
  EndFigures head, crank;
};

// The row marked ">" on the notching screen: the texts drawn after the
// mark on its line, the setting first, then the head end's six figures and
// the crank end's; an over-travel mark is read with the figure before it.
PassRow notching_pass_row(const std::vector<TextInk>& texts, size_t from) {
  size_t k = from;
  while (k < texts.size() && texts[k].text != ">") ++k;
  EXPECT_LT(k, texts.size()) << "no row is marked";
  PassRow row;
  if (k == texts.size()) return row;
  const int line = texts[k].y;
  std::vector<std::string> figures;
  for (size_t j = k + 1; j < texts.size() && texts[j].y == line && figures.size() <= 13; ++j) {
    if (texts[j].text == over_travel_mark && !figures.empty())
      figures.back() += texts[j].text;
    else
      figures.push_back(texts[j].text);
  }
  EXPECT_GE(figures.size(), 13u);
  if (figures.size() < 13) return row;
  row.setting = figures[0];
  for (size_t c = 0; c < 6; ++c) {
    row.head[c] = figures[1 + c];
    row.crank[c] = figures[7 + c];
  }
  return row;
}

// The port opening the table shows for the summary's maximum valve
// opening: the same up to the port's width, the width and the mark beyond.
std::string port_opening_of(const std::string& valve_opening, double port_width) {
  if (std::strtod(valve_opening.c_str(), nullptr) <= port_width) return valve_opening;
  char text[32];
  std::snprintf(text, sizeof text, "%.3f%s", port_width, over_travel_mark);
  return text;
}

size_t first_text(const std::vector<TextInk>& texts, const std::string& prefix) {
  for (size_t k = 0; k < texts.size(); ++k)
    if (texts[k].text.rfind(prefix, 0) == 0) return k;
  return texts.size();
}

TEST_F(InProcessFlow, ThePassRowOfTheNotchingTableIsTheSummary) {
  struct Case {
    const char* what;
    std::string keys;  // from the menu, before 2 and 7
    const char* setting;
  };
  const Case cases[] = {
      {"forward gear, the equal-lead setting", "", "15.0"},
      {"back gear, the arm re-set from the menu", "3" + typed("-10") + " ", "-10.0"},
  };
  int marked = 0;  // port openings the valve runs past
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    keys(pass_to_menu("15") + c.keys + "2 " + "7M" + "6");
    record_text_ink(true);
    ASSERT_EQ(run_whole_program(), -1) << console_transcript();
    const std::vector<TextInk> texts = recorded_text_ink();
    record_text_ink(false);

    const size_t summary = first_text(texts, " SUMMARY");
    const size_t notching = first_text(texts, " NOTCHING TABLE");
    ASSERT_LT(summary, notching);
    ASSERT_LT(notching, texts.size());
    const std::vector<TextInk> summary_texts(texts.begin() + static_cast<long>(summary),
                                             texts.begin() + static_cast<long>(notching));
    const EndFigures head = summary_end(summary_texts, "CYLINDER HEAD END");
    const EndFigures crank = summary_end(summary_texts, "CRANKSHAFT END");
    for (const std::string& figure : head) ASSERT_FALSE(figure.empty());
    for (const std::string& figure : crank) ASSERT_FALSE(figure.empty());

    const PassRow row = notching_pass_row(texts, notching);
    EXPECT_EQ(row.setting, c.setting);
    const double port = sample_gears::model_locomotive().port_width;
    EndFigures head_row = head, crank_row = crank;
    head_row[5] = port_opening_of(head[5], port);
    crank_row[5] = port_opening_of(crank[5], port);
    EXPECT_EQ(row.head, head_row);
    EXPECT_EQ(row.crank, crank_row);
    for (const std::string& opening : {row.head[5], row.crank[5]})
      marked += !opening.empty() && opening.back() == '+';
  }
  EXPECT_GT(marked, 0) << "no port opening here is run past: the mark is not tried";
}

}  // namespace
}  // namespace flow_test
