// The compare screen in the whole program, held against --compare run on
// the same record file with the pass's equal-lead setting and the notching
// table's range: on either basis every figure the screen shows reads
// exactly as the command prints it (the dimensions and which differ, the
// mid-gears, both engines' rows, their marks of a port run past, and the
// figures of merit), and the screen shows every row the command prints.
#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "flow/screen_log.h"

namespace flow_test {
namespace {

// At every key read, the texts drawn since the key before.
class TextPages final : public test_support::ScriptBackend {
 public:
  TextPages(std::string keys, std::vector<std::vector<TextInk>>& pages) : keys_(std::move(keys)), pages_(pages) {}
  int read_key() override {
    pages_.push_back(recorded_text_ink());
    record_text_ink(true);
    if (next_ >= keys_.size()) end_program(3);
    return static_cast<unsigned char>(keys_[next_++]);
  }

 private:
  std::string keys_;
  size_t next_ = 0;
  std::vector<std::vector<TextInk>>& pages_;
};

std::vector<std::string> tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The texts of one page inside a box, line by line from the top, each
// line's texts from the left.
std::vector<std::vector<std::string>> lines_in(const std::vector<TextInk>& page, Box box) {
  std::map<int, std::vector<std::pair<int, std::string>>> by_row;
  for (const TextInk& t : page)
    if (t.x >= box.left && t.x <= box.right && t.y >= box.top && t.y <= box.bottom)
      by_row[t.y].push_back({t.x, t.text});
  std::vector<std::vector<std::string>> out;
  for (auto& [y, texts] : by_row) {
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> line;
    for (const auto& [x, text] : texts) line.push_back(text);
    out.push_back(line);
  }
  return out;
}

// A row as both show it: the setting, then the sixteen figures, each end's
// port opening with "+" when the valve runs past it; or the words.
struct Row {
  std::string setting;
  std::vector<std::string> figures;
};
using Rows = std::map<std::string, Row>;  // by engine, gear and target or setting

// The report's row tokens from the setting on: setting, each end's seven
// (the over-travel last), the link's four.
Row report_row(const std::vector<std::string>& t, size_t from) {
  Row r;
  r.setting = t[from];
  if (t.size() < from + 19) {  // words: a target not found, or a lock
    for (size_t k = from + 1; k < t.size(); ++k) r.figures.push_back(t[k]);
    return r;
  }
  for (size_t end = 0; end < 2; ++end) {
    const size_t at = from + 1 + end * 7;
    for (size_t k = 0; k < 6; ++k) r.figures.push_back(t[at + k]);
    if (t[at + 6] != "0.000") r.figures.back() += "+";
  }
  for (size_t k = from + 15; k < from + 19; ++k) r.figures.push_back(t[k]);
  return r;
}

struct Report {
  std::vector<std::vector<std::string>> dimensions;  // each: "*" or "", number or "", v1, v2
  std::vector<std::pair<std::string, std::string>> merit;
  Rows rows;
};

Report parse_compare(const std::string& out, const std::array<std::string, 2>& names, bool by_cut_off) {
  Report r;
  const std::vector<std::string> lines = lines_of(out);
  size_t k = 0;
  while (k < lines.size() && lines[k].rfind("Dimensions", 0) != 0) ++k;
  for (k += 2; k < lines.size() && !lines[k].empty(); ++k) {
    const std::vector<std::string> t = tokens(lines[k]);
    const bool marked = lines[k].rfind("  *", 0) == 0;
    r.dimensions.push_back({marked ? "*" : "", t[marked ? 1 : 0], t[t.size() - 2], t.back()});
  }
  // The tables: setting by setting, one engine after the other; by
  // cut-off, paired, each line naming its engine.
  int engine = -1;
  std::string gear;
  for (; k < lines.size() && lines[k].rfind("Figures of merit side by side", 0) != 0; ++k) {
    const std::string& line = lines[k];
    const std::vector<std::string> t = tokens(line);
    if (line.rfind("Notching table", 0) == 0) ++engine;
    if (line.rfind("Forward gear", 0) == 0) gear = "forward";
    if (line.rfind("Back gear", 0) == 0) gear = "back";
    if (t.empty()) continue;
    if (by_cut_off) {
      if (t.size() < 4 || t[1] != "%") continue;
      const int e = t[2] == names[0] ? 1 : t[2] == names[1] ? 2 : 0;
      if (e == 0) continue;
      r.rows[std::to_string(e) + " " + gear + " " + t[0]] = report_row(t, 3);
    } else if (engine >= 0 && t.size() >= 2 && t[0].find_first_not_of("-0123456789.") == std::string::npos &&
               t[0].find('.') != std::string::npos) {
      r.rows[std::to_string(engine + 1) + " " + t[0]] = report_row(t, 0);
    }
  }
  const size_t width = std::max<size_t>(24, 2 + std::max(names[0].size(), names[1].size()));
  for (k += 2; k < lines.size() && lines[k].size() > 44; ++k)
    r.merit.push_back({trimmed(lines[k].substr(44, width)), trimmed(lines[k].substr(44 + width))});
  return r;
}

class CompareScreenFlow : public InProcessFlow {
 protected:
  void SetUp() override {
    InProcessFlow::SetUp();
    // The locomotive as a save from the menu stores it: its solution gives
    // a gear without a rocker the rocker 1, and the screen compares the pass's
    // gear as the program holds it, so the record is that gear exactly.
    GearModel loco = sample_gears::model_locomotive();
    loco.rocker_type = 1;
    write_file(data_file_name,
               record_bytes({make_record(loco_name, loco), make_record(express_name, sample_gears::full_size())}));
  }

  // The screen's texts on every page of its rows, and --compare's.
  void compare_both(bool by_cut_off) {
    const std::array<std::string, 2> names{loco_name, express_name};
    // The pick lists the express engine first, before the pass's own.
    const std::string to_compare = pass_to_menu("15") + "7" + "C" + "\r" + (by_cut_off ? "B" : "");
    const std::string page_down("\0Q", 2);
    std::string keys = to_compare;
    for (int k = 0; k < 6; ++k) keys += page_down;
    keys += "MM6";

    // Wide enough that every column of the table fits: no sideways scroll.
    set_screen_size(2000, 480);
    std::vector<std::vector<TextInk>> pages;
    install_backend(std::make_unique<TextPages>(keys, pages));
    console_reset_transcript();
    record_text_ink(true);
    ASSERT_EQ(run_whole_program(), -1) << console_transcript();
    record_text_ink(false);

    std::vector<std::string> args{"--compare", loco_name, express_name, "--equal-lead", "15"};
    if (by_cut_off) args.push_back("--by-cut-off");
    ProcessOptions options;
    options.working_dir = dir.path();
    options.timeout_seconds = 60;
    const ProcessResult command = run_linkwright(args, options);
    ASSERT_EQ(command.status, 0) << describe(command);
    const Report report = parse_compare(command.out, names, by_cut_off);
    ASSERT_EQ(report.dimensions.size(), dimension_count + 1u);
    ASSERT_EQ(report.merit.size(), 5u);
    ASSERT_GT(report.rows.size(), 20u);

    // The screen from the key read after Enter (and B) to the last page.
    const size_t first = to_compare.size();  // the page drawn before key read number first
    ASSERT_GT(pages.size(), first + 6);
    const std::vector<TextInk>& screen = pages[first];

    // The dimensions, line by line under the heading, the mid-gear last.
    const std::vector<std::vector<std::string>> dims = lines_in(screen, panel_box(0.02, 0.425, 0.36, 0.495));
    ASSERT_EQ(dims.size(), dimension_count + 2u);
    for (size_t d = 0; d < report.dimensions.size(); ++d) {
      SCOPED_TRACE("dimension line " + std::to_string(d));
      const std::vector<std::string>& shown = dims[d + 1];
      const std::vector<std::string>& printed = report.dimensions[d];
      ASSERT_GE(shown.size(), 3u);
      EXPECT_EQ(shown[0] == "*", printed[0] == "*");
      EXPECT_EQ(shown[shown.size() - 2], printed[2]);
      EXPECT_EQ(shown.back(), printed[3]);
    }
    // The figures of merit, each engine's in its column.
    const std::vector<std::vector<std::string>> merit = lines_in(screen, panel_box(0.39, 0.775, 0.59, 0.145));
    ASSERT_EQ(merit.size(), 6u);
    for (size_t m = 0; m < report.merit.size(); ++m) {
      SCOPED_TRACE("figure line " + std::to_string(m));
      ASSERT_EQ(merit[m + 1].size(), 3u);
      EXPECT_EQ(merit[m + 1][1], report.merit[m].first);
      EXPECT_EQ(merit[m + 1][2], report.merit[m].second);
    }

    // Every row of every page, the "+" marks read with the figure before.
    Rows shown;
    for (size_t p = first; p <= first + 6; ++p) {  // the first drawing and each page down
      std::string gear;
      for (const std::vector<std::string>& line : lines_in(pages[p], panel_box(0.39, 0.01, 0.59, 0.755))) {
        if (line[0].rfind("Forward gear", 0) == 0) gear = "forward";
        if (line[0].rfind("Back gear", 0) == 0) gear = "back";
        if (line.size() < 3 || (line[0] != "1" && line[0] != "2")) continue;
        std::vector<std::string> t;
        for (const std::string& text : line) {
          if (text == "+" && !t.empty())
            t.back() += text;
          else
            t.push_back(text);
        }
        Row row;
        const size_t setting = by_cut_off ? 2 : 1;
        row.setting = t[setting];
        if (t.size() == setting + 2 && t[setting] == "-") {
          // A target without a setting: its words, as the report's tokens.
          row.figures = tokens(t[setting + 1]);
        } else {
          row.figures.assign(t.begin() + static_cast<long>(setting) + 1, t.end());
        }
        const std::string key = by_cut_off ? t[0] + " " + gear + " " + t[1] : t[0] + " " + row.setting;
        shown[key] = row;
      }
    }
    EXPECT_EQ(shown.size(), report.rows.size());
    for (const auto& [key, printed] : report.rows) {
      SCOPED_TRACE(key);
      const auto at = shown.find(key);
      ASSERT_NE(at, shown.end()) << "not on the screen";
      EXPECT_EQ(at->second.setting, printed.setting);
      EXPECT_EQ(at->second.figures, printed.figures);
    }
  }
};

TEST_F(CompareScreenFlow, BySettingItsFiguresAreThoseOfTheCompareCommand) { compare_both(false); }

TEST_F(CompareScreenFlow, ByCutOffItsFiguresAreThoseOfTheCompareCommand) { compare_both(true); }

}  // namespace
}  // namespace flow_test
