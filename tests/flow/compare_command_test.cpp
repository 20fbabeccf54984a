// --compare and --report --by-cut-off run as a user runs them: the
// comparison holds each engine's --report to the digit (text and CSV, on
// either basis), marks exactly the dimensions that differ, the settings by
// cut-off give their targets when typed back into a plain --report, a range
// that stops short says so, and every mistake has its message and status.
// Nothing is ever written.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "examples/sample_engines.h"
#include "flow/flow_fixture.h"

namespace flow_test {
namespace {

// Runs the linkwright program on a small store of engines and holds its output mostly against its
// own: what --compare prints must contain what separate --report runs print, byte for byte, so few
// figures are written down here. SetUp stores the same three engines for each test, and run and
// output start the program in that folder. The helpers split, fields and number take text and CSV
// apart again. Pictures of the folder taken before and after the runs show whether anything was
// written.
constexpr const char* modified_name = "Modified5in";  // the loco with a longer hanger, the pin moved in

// Exactly two dimensions differ from the stored loco. The text test expects rows 9 and 12 to be
// marked and the hanger to read 3.750000 against 3.850000, so a change here must be carried over
// there.
GearModel modified_loco() {
  GearModel g = sample_engines::five_inch_gauge();
  g.hanger_length = 3.85;
  g.lifting_pin_radial = -0.3;
  return g;
}

// A text that ends in the separator gives an empty last piece: "a\r\nb\r\n" split at "\r\n" gives
// "a", "b" and "". Callers that count rows cut off the final separator first or drop that piece.
// The separator must not be empty, or the search would never move on.
std::vector<std::string> split(const std::string& text, const std::string& end) {
  std::vector<std::string> parts;
  for (size_t from = 0; from <= text.size();) {
    const size_t to = text.find(end, from);
    parts.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) break;
    from = to + end.size();
  }
  return parts;
}

// One CSV record's fields (a quoted field kept whole, its doubled quotes
// undone).
std::vector<std::string> fields(const std::string& line) {
  // One field is there from the start, so out.back() is valid at once and an empty line counts as
  // one empty field.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // This has to be tested before the single quote below. Otherwise the two quotes of a doubled
    // pair would switch quoted off and on again and the quote itself would be lost: "a""b" must
    // give a"b, not ab.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      out.back() += '"';
      ++i;
    } else if (c == '"') {
      // The quote only switches the state and is not kept, so the record 4,"Advance, deg",20,20,no
      // gives five fields, the second being Advance, deg with its comma.
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The whole field must be a number: an empty field or trailing text such as "12x" fails the test.
// The failure is not fatal, so the caller still gets what strtod made of the front part, 0 if
// nothing.
double number(const std::string& field) {
  char* end = nullptr;
  const double v = std::strtod(field.c_str(), &end);
  EXPECT_TRUE(!field.empty() && end == field.c_str() + field.size()) << "'" << field << "'";
  return v;
}

// File names mapped to contents. The map sorts by name, so two pictures compare equal whatever
// order the directory is listed in, and a new, missing or altered file makes them differ.
std::map<std::string, std::string> folder_contents(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files[entry.path().filename().string()] = read_file(entry.path());
  return files;
}

// Never shortens. The size test also keeps the unsigned subtraction from wrapping round when the
// text is longer than the width.
std::string padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

class CompareTest : public FlowTest {
 protected:
  // Also called by hand in the mistakes test, to put the data file back between cases. The short
  // names "Jubi" and "Expr" used throughout each pick one of these engines.
  void SetUp() override {
    write_file(here("lkw_data.dat"),
               record_bytes({make_record(loco_name, sample_engines::five_inch_gauge()),
                             make_record(express_name, sample_engines::express_18x26()),
                             make_record(modified_name, modified_loco())}));
  }
  ProcessResult run(const std::vector<std::string>& args) { return run_linkwright(args, in_dir()); }
  // A run that must succeed.
  std::string output(const std::vector<std::string>& args) {
    // The check cannot be an ASSERT, which needs a function returning void. After a failed run the
    // caller therefore goes on with whatever was printed.
    const ProcessResult r = run(args);
    EXPECT_EQ(r.status, 0) << describe(r);
    return r.out;
  }
  // The arguments are taken by value, so the shared option_sets stay as they are and each call
  // gives a fresh, longer list.
  std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
};

// Each set goes to --compare and to --report alike; the outputs can only agree when both are asked
// for the same settings.
const std::vector<std::vector<std::string>> option_sets = {
    {},
    {"--angles", "-10:20:2.5", "--equal-lead", "5"},
};

TEST_F(CompareTest, TheTextHoldsBothReportsToTheDigitAndMarksWhatDiffers) {
  // Compared again at the very end, so it covers every run in between.
  const auto before = folder_contents(dir.path());
  for (const auto& options : option_sets) {
    SCOPED_TRACE(options.empty() ? "defaults" : "angles and equal lead");
    const std::string compared = output(with({"--compare", "Jubi", modified_name}, options));
    for (const char* name : {"Jubi", modified_name}) {
      const std::string report = output(with({"--report", name}, options));
      // Needed before the search below: an empty report would be found in any text and prove
      // nothing.
      ASSERT_TRUE(report.starts_with("Notching table of the engine")) << report;
      EXPECT_NE(compared.find(report), std::string::npos) << name << "\n" << compared;
    }
    // The marked dimensions are the hanger (9) and the lifting pin's radial
    // offset (12), and the mid-gear that moves with them.
    std::set<int> marked;
    bool mid_gear_marked = false;
    for (const std::string& line : split(compared, "\n")) {
      // In "  *   9  Hanger" the mark ends at column 2 and the number fills columns 3 to 6, so
      // substr(3, 4) is "   9" and atoi gives 9. The mid-gear row is told by its label instead and
      // kept out of the set of numbers.
      if (!line.starts_with("  *")) continue;
      if (line.find("Mid-gear, deg") != std::string::npos)
        mid_gear_marked = true;
      else
        marked.insert(std::atoi(line.substr(3, 4).c_str()));
    }
    EXPECT_EQ(marked, (std::set<int>{9, 12})) << compared;
    EXPECT_TRUE(mid_gear_marked) << compared;
    EXPECT_NE(compared.find("\n  *   9  Hanger                      3.750000      3.850000\n"), std::string::npos)
        << compared;
  }

  // On the cut-off basis each paired row is the report's own, the engine's
  // name put in after the target.
  const std::string compared = output({"--compare", "Jubi", express_name, "--by-cut-off"});
  // The longer name plus two blanks, so that the shorter name is filled up and the figures behind
  // both stay in line.
  const size_t width = 2 + std::string(express_name).size();
  size_t paired = 0;
  for (const auto& [asked, name] : {std::pair{"Jubi", loco_name}, std::pair{express_name, express_name}}) {
    const std::string report = output({"--report", asked, "--by-cut-off"});
    const std::vector<std::string> lines = split(report, "\n");
    EXPECT_NE(compared.find(lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3] + "\n"),
              std::string::npos)
        << report;  // its heading
    for (const std::string& line : lines) {
      // A target's row looks like "    75 %", with " %" at columns 6 and 7. The length is tested
      // first because substr throws when it starts beyond the end of a short line.
      if (line.size() < 8 || line.substr(6, 2) != " %") continue;  // a target's row
      const std::string named = line.substr(0, 8) + "  " + padded(name, width) + line.substr(8);
      EXPECT_NE(compared.find("\n" + named + "\n"), std::string::npos) << named;
      ++paired;
    }
  }
  // 13 targets in each of two gears for each engine. Without this count the loop would pass even
  // if it recognised no row at all.
  EXPECT_EQ(paired, 2 * 26u);
  EXPECT_EQ(folder_contents(dir.path()), before);
}

TEST_F(CompareTest, TheCsvHoldsBothReportsRowsToTheDigitPaired) {
  for (const bool by_cut_off : {false, true}) {
    for (const auto& set : option_sets) {
      const auto options = by_cut_off ? with(set, {"--by-cut-off", "--csv"}) : with(set, {"--csv"});
      SCOPED_TRACE(std::string(by_cut_off ? "by cut-off, " : "by setting, ") +
                   (set.empty() ? "defaults" : "angles and equal lead"));
      const ProcessResult r = run(with({"--compare", "Jubi", "Expr"}, options));
      ASSERT_EQ(r.status, 0) << describe(r);
      EXPECT_NE(r.err.find("\"Jubilee5in\""), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("\"Express18x26\""), std::string::npos) << r.err;
      // A blank line parts the tables, so the first two come without their final line end while
      // the last keeps its own, which is cut off further down.
      const std::vector<std::string> tables = split(r.out, "\r\n\r\n");
      ASSERT_EQ(tables.size(), 3u) << r.out;

      // The dimensions, exactly as stored, and whether they differ.
      const std::vector<std::string> dims = split(tables[0], "\r\n");
      ASSERT_EQ(dims.size(), 20u);
      EXPECT_EQ(dims[0], "dimension,name,first,second,differs");
      EXPECT_EQ(dims[10], "9,Hanger,3.75,610,yes");
      EXPECT_EQ(dims[5], "4,\"Advance, deg\",20,20,no");

      // Each engine's rows are its --report --csv, in order, interleaved.
      std::array<std::vector<std::string>, 2> reports;
      for (size_t k = 0; k < 2; ++k) {
        const std::string report = output(with({"--report", k == 0 ? loco_name : express_name}, options));
        // The final line end is cut off first; an empty last row would upset the row count below.
        reports[k] = split(report.substr(0, report.size() - 2), "\r\n");
      }
      const std::vector<std::string> rows = split(tables[1], "\r\n");
      EXPECT_EQ(rows[0], "engine," + reports[0][0]);
      // One header, then two rows for each row of a report: report row 1 lands in rows 1 and 2,
      // report row 2 in rows 3 and 4.
      ASSERT_EQ(rows.size(), 1 + 2 * (reports[0].size() - 1));
      for (size_t i = 1; i < reports[0].size(); ++i) {
        EXPECT_EQ(rows[2 * i - 1], std::string(loco_name) + "," + reports[0][i]);
        EXPECT_EQ(rows[2 * i], std::string(express_name) + "," + reports[1][i]);
      }

      // The figures: mid-gear as the report's text gives it, and the largest
      // forward cut-off difference as the report's own rows give it.
      const std::vector<std::string> figures = split(tables[2].substr(0, tables[2].size() - 2), "\r\n");
      ASSERT_EQ(figures.size(), 8u);
      EXPECT_EQ(figures[0], "figure,first,first_at_deg,second,second_at_deg");
      const std::vector<std::string> mid = fields(figures[1]);
      ASSERT_EQ(mid[0], "mid_gear_deg");
      EXPECT_NEAR(number(mid[1]), 0.8, 0.05);
      EXPECT_NEAR(number(mid[3]), 1.7, 0.05);
      const std::vector<std::string> forward = fields(figures[3]);
      ASSERT_EQ(forward[0], "forward_cut_off_difference_pct");
      const std::vector<std::string> header = fields(reports[0][0]);
      const auto column = [&](const char* name) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
      };
      // Below any real difference, so if no row qualifies the comparison cannot pass by matching a
      // figure of 0.
      double largest = -1;
      for (size_t i = 1; i < reports[0].size(); ++i) {
        const std::vector<std::string> f = fields(reports[0][i]);
        if (f[column("assembled")] != "yes" || number(f[column("setting_deg")]) < 0) continue;
        const double head = number(f[column("head_cut_off_pct")]), crank = number(f[column("crank_cut_off_pct")]);
        const double mean = (head + crank) / 2;
        // By setting, only rows with a mean cut-off from 15 to 75 % count, the span of the
        // targets. Head 48 and crank 44 have the mean 46 and count as 4; head 84 and crank 70 have
        // the mean 77 and are left out.
        if (by_cut_off || (mean >= 15 && mean <= 75)) largest = std::max(largest, std::fabs(head - crank));
      }
      EXPECT_NEAR(number(forward[1]), largest, 1e-6);
    }
  }
}

// The settings by cut-off of --report, against the physics: typed back into
// a plain --report, each gives its target; full gear short of the last
// targets says so.
TEST_F(CompareTest, EachSettingByCutOffGivesItsTargetInAPlainReport) {
  const ProcessResult r = run({"--report", "Jubi", "--by-cut-off", "--csv", "--angles", "-15:15:5"});
  ASSERT_EQ(r.status, 0) << describe(r);
  std::vector<std::string> lines = split(r.out, "\r\n");
  ASSERT_EQ(lines.back(), "");
  lines.pop_back();
  ASSERT_EQ(lines.size(), 27u);  // the header, 13 targets in each gear
  const std::vector<std::string> header = fields(lines[0]);
  const auto column = [&](const char* name) {
    return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  size_t typed_back = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = fields(lines[i]);
    ASSERT_EQ(f.size(), header.size()) << lines[i];
    const double target = number(f[column("target_cut_off_pct")]);
    const bool forward = f[column("gear")] == "forward";
    SCOPED_TRACE(f[column("target_cut_off_pct")] + " " + f[column("gear")]);
    // The targets rise from 15 to 75 % in steps of 5 and start again for the second gear: row 1 is
    // 15, row 13 is 75, row 14 is 15 again.
    EXPECT_EQ(target, 15 + 5 * static_cast<double>((i - 1) % 13));
    // The 5-inch-gauge engine reaches 67 to 68 % at 15 degrees either way.
    if (target >= 70) {
      EXPECT_EQ(f[column("found")], "no");
      // Only the leading 6 is checked, since the reach differs a little between the gears. The row
      // has no setting, so the numeric checks further down are skipped for it.
      EXPECT_TRUE(f[column("not_found_reason")].starts_with("not reached: the cut-off is 6")) << lines[i];
      EXPECT_EQ(f[column("setting_deg")], "");
      continue;
    }
    ASSERT_EQ(f[column("found")], "yes") << lines[i];
    const double setting = number(f[column("setting_deg")]);
    EXPECT_EQ(setting >= 0, forward);
    EXPECT_EQ(f[column("direction")], forward ? "1" : "-1");
    const double mean = (number(f[column("head_cut_off_pct")]) + number(f[column("crank_cut_off_pct")])) / 2;
    EXPECT_NEAR(mean, target, 0.01);
    EXPECT_NEAR(number(f[column("mean_cut_off_pct")]), target, 0.01);

    if (target != 15 && target != 45 && target != 65) continue;
    // Kept as the printed text, not as a number, so that exactly what a user would copy is typed
    // back. The same angle at both ends of the range asks for that one setting.
    const std::string at = f[column("setting_deg")];
    const std::string plain = output({"--report", "Jubi", "--csv", "--angles", at + ":" + at + ":1"});
    const std::vector<std::string> plain_lines = split(plain, "\r\n");
    const std::vector<std::string> plain_header = fields(plain_lines.at(0));
    const auto plain_column = [&](const char* name) {
      return static_cast<size_t>(std::find(plain_header.begin(), plain_header.end(), name) - plain_header.begin());
    };
    const std::vector<std::string> row = fields(plain_lines.at(1));
    ASSERT_EQ(row.size(), plain_header.size()) << plain;
    EXPECT_EQ(row[plain_column("setting_deg")], at);
    EXPECT_NEAR((number(row[plain_column("head_cut_off_pct")]) + number(row[plain_column("crank_cut_off_pct")])) / 2,
                target, 0.01)
        << plain;
    ++typed_back;
  }
  // Three targets in each of the two gears; shows that the typed-back check was really reached.
  EXPECT_EQ(typed_back, 6u);

  const std::string text = output({"--report", "Jubi", "--by-cut-off", "--angles", "-15:15:5"});
  EXPECT_TRUE(text.starts_with("Notching table by cut-off of the engine \"Jubilee5in\"")) << text;
  EXPECT_NE(text.find("\n    75 %       -   not reached: the cut-off is 67.37 % at the most (at the range's end, "
                      "15.00 deg)\n"),
            std::string::npos)
      << text;
}

TEST_F(CompareTest, MistakesAndFailuresHaveTheirMessagesAndStatuses) {
  GearModel no_reach = sample_engines::five_inch_gauge();
  no_reach.hanger_length = 0.1;  // cannot reach the lifting arm even at mid-gear
  const std::string with_no_reach = record_bytes({make_record(loco_name, sample_engines::five_inch_gauge()),
                                                  make_record("Noreach", no_reach)});
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* said;
    std::optional<std::string> file;  // in place of the fixture's
  };
  const Case cases[] = {
      {{"--compare"}, 2, "--compare needs two engine names", {}},
      {{"--compare", "Jubi"}, 2, "--compare needs two engine names", {}},
      {{"--compare", "Jubi", "--csv", "Expr"}, 2, "--compare needs two engine names", {}},
      {{"--compare=Jubi"}, 2, "--compare needs two engine names", {}},
      {{"--compare", "Jubi", "Expr", "--compare", "Jubi", "Expr"}, 2, "--compare is given twice", {}},
      {{"--compare", "Jubi", "Expr", "--report", "Jubi"}, 2, "--compare and --report are two commands", {}},
      {{"--compare", "Jubi", "Expr", "--headless"}, 2, "unknown argument '--headless' for --compare", {}},
      {{"--compare", "Jubi", "Expr", "--angles", "10:-10:5"}, 2, "the first angle must not be above the last", {}},
      {{"--compare", "Jubi", "Expr", "--angles"}, 2, "--angles needs a value", {}},
      {{"--compare", "Jubi", "Expr", "--equal-lead", "91"}, 2, "--equal-lead: must lie within 90 degrees", {}},
      {{"--compare", "Jubi", "Expr", "--csv=yes"}, 2, "--csv takes no value", {}},
      {{"--motion", "Jubi", "--angle", "5", "--by-cut-off"}, 2, "--by-cut-off goes with --report", {}},
      {{"--compare", "Jubi", "Nope"}, 1, "no engine in lkw_data.dat matches \"Nope\"; the engines there are", {}},
      {{"--compare", "Jubi", "Jubilee5in"}, 1, "\"Jubi\" and \"Jubilee5in\" both take the engine \"Jubilee5in\"", {}},
      {{"--compare", "Jubi", "Nore"}, 1, "\"Noreach\" cannot be assembled at mid-gear", with_no_reach},
      {{"--compare", "Jubi", "Expr", "--equal-lead", "90"}, 1, "at the equal-lead setting 90.0 deg", {}},
      {{"--compare", "Jubi", "Expr"}, 1, "cannot open lkw_data.dat", std::string("none")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    SetUp();
    // No file means the three engines from SetUp, the word "none" means no data file at all, and
    // any other string is the file's whole content.
    if (c.file) {
      if (*c.file == "none")
        std::filesystem::remove(here("lkw_data.dat"));
      else
        write_file(here("lkw_data.dat"), *c.file);
    }
    // Taken after the case has arranged its data file, so only changes made by the program itself
    // show up.
    const auto before = folder_contents(dir.path());
    const ProcessResult r = run(c.args);
    EXPECT_EQ(r.status, c.status) << describe(r);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    // The usage must appear exactly when the status is 2. A failure after a well-formed command
    // line, status 1, gives its message without it.
    EXPECT_EQ(r.err.find("Usage:") != std::string::npos, c.status == 2) << r.err;
    EXPECT_EQ(folder_contents(dir.path()), before);
  }
  const ProcessResult help = run({"--compare", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: linkwright --compare NAME1 NAME2")) << help.out;
}

}  // namespace
}  // namespace flow_test
