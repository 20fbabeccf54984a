// --optimise run as a user runs it, on the sample engine file: the best gear
// appended as a new engine whose --report gives exactly the figures the
// optimiser printed, never worse than the engine it came from and within
// its bounds; the same record on one thread and on all; the CSV read back;
// and every way of getting it wrong with its message and status, the
// record file byte for byte as it was.
#include "flow/optimise_command.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/optimiser.h"
#include "flow/csv_reader.h"
#include "flow/flow_fixture.h"

namespace flow_test {
namespace {

// The source tree's copy is only read; the tests work on bytes written into a folder of their own,
// so an appended engine never reaches it.
const std::filesystem::path samples = std::filesystem::path(LW_SOURCE_DIR) / "examples" / "lkw_data.dat";

// Takes bytes, not a path, so the same search serves the file as it was before a run and as it is
// after. The whole name must match; with no match the result is empty and has to be checked before
// use.
std::optional<EngineRecord> stored(const std::string& bytes, const std::string& name) {
  for (const EngineRecord& r : decode_records(bytes))
    if (record_name(r) == name) return r;
  return std::nullopt;
}

// The numbers on the line that begins with label, after it, in order
// (words and units between them passed over).
std::vector<double> numbers_after(const std::string& out, const std::string& label) {
  std::vector<double> numbers;
  const size_t at = out.find(label);
  if (at == std::string::npos) return numbers;
  // The count runs from the label's end to the line's end: a 5-character label at 10 with the
  // newline at 30 gives 15 characters from 15. With no newline the count is huge and substr stops
  // at the end of the text.
  const std::string line = out.substr(at + label.size(), out.find('\n', at) - at - label.size());
  size_t from = 0;
  while (from < line.size()) {
    // The last word has no blank after it, so npos is cut down to the line's length; from then
    // passes the end and the loop stops.
    const size_t to = std::min(line.find(' ', from), line.size());
    const std::string word = line.substr(from, to - from);
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // A word counts only if strtod consumes it whole: "0.5" does, "0.5," does not. Two blanks in a
    // row make an empty word, which would otherwise pass as 0.
    if (!word.empty() && *end == '\0') numbers.push_back(v);
    from = to + 1;
  }
  return numbers;
}

// Gives each test the sample engines afresh, so an engine stored by one test cannot make its name
// already taken in the next.
class OptimiseTest : public FlowTest {
 protected:
  void SetUp() override { write_file(here("lkw_data.dat"), read_file(samples)); }
  ProcessResult optimise(std::vector<std::string> args) { return run_linkwright(args, in_dir()); }
  std::string file() const { return read_file(dir.path() / "lkw_data.dat"); }
  // Names only: file() covers the record file's bytes, while this shows whether a run left some
  // other file behind.
  std::vector<std::string> folder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }
};

// The parameter is the name of the sample engine to improve.
class SampleEngine : public OptimiseTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleEngine, StoresABetterGearThatItsReportConfirms) {
  const std::string name = GetParam();
  // Ten characters and "Opt" make at most 13, within the 15 a name may have: "Express18x26mm"
  // becomes "Express18xOpt".
  const std::string new_name = name.substr(0, 10) + "Opt";
  const std::string bytes = file();
  const ProcessResult r = optimise({"--optimise", name, "--save-as", new_name, "--threads", "4"});
  ASSERT_EQ(r.status, 0) << describe(r);
  EXPECT_NE(r.err.find("stored as \"" + new_name + "\""), std::string::npos) << r.err;

  // One record more, after the others, which keep their bytes.
  const std::string now = file();
  ASSERT_EQ(now.size(), bytes.size() + record_size);
  EXPECT_EQ(now.substr(0, bytes.size()), bytes);
  const std::optional<EngineRecord> source = stored(bytes, name);
  const std::optional<EngineRecord> result = stored(now, new_name);
  // Both are dereferenced from here on, so a missing engine must end the test.
  ASSERT_TRUE(source && result);
  EXPECT_EQ(record_name(decode_records(now).back()), new_name);

  // Within the default bounds; nothing else of the gear moved.
  GearModel moved_back = result->gear;
  // Each varied dimension is checked, then put back to the source's value in moved_back. If the
  // search touched anything else, the difference is still there when the two gears are compared
  // after the loop. The bounds come from the source gear, as they are set around the start and not
  // the result.
  for (int d : default_varied_dimensions()) {
    const DimensionBounds b = default_bounds(source->gear, d);
    const double v = dimension_value(result->gear, d);
    EXPECT_GE(v, b.low) << d;
    EXPECT_LE(v, b.high) << d;
    set_dimension(moved_back, d, dimension_value(source->gear, d));
  }
  EXPECT_EQ(moved_back, source->gear);

  // Never worse, and here clearly better; the slip within its default
  // limit, the start's own.
  const std::vector<double> goal = numbers_after(r.out, "Largest cut-off difference (the goal)");
  // The figure before comes first and the one after second; a change in the line's wording that
  // adds a lone number would shift them.
  ASSERT_EQ(goal.size(), 2u) << r.out;
  EXPECT_LT(goal[1], goal[0]) << r.out;
  EXPECT_GT(goal[1], 0);
  // limit, before and its setting, after and its setting
  const std::vector<double> slip = numbers_after(r.out, "Largest die slip, at most");
  ASSERT_EQ(slip.size(), 5u) << r.out;
  // With no slip limit given, the start's own slip is the limit, so the two figures must agree.
  EXPECT_EQ(slip[1], slip[0]);
  EXPECT_LE(slip[3], slip[0]);

  // The stored engine's own report gives the table and figures printed.
  const std::string marker = "Notching table after (\"" + new_name + "\")\n";
  const size_t after_at = r.out.find(marker);
  ASSERT_NE(after_at, std::string::npos) << r.out;
  const ProcessResult report = run_linkwright({"--report", new_name}, in_dir());
  ASSERT_EQ(report.status, 0) << describe(report);
  size_t table_at = 0;
  // Each turn moves just past the next newline, so after four table_at is the start of the fifth
  // line. A heading of another length needs another count here and below.
  for (int line = 0; line < 4; ++line) table_at = report.out.find('\n', table_at) + 1;  // its heading lines
  // Both texts are compared to their very end, so the table after and its figures must be the last
  // thing --optimise prints.
  EXPECT_EQ(report.out.substr(table_at), r.out.substr(after_at + marker.size()));
  // And the engine it came from, its table before.
  const ProcessResult original = run_linkwright({"--report", name}, in_dir());
  const std::string before_marker = "Notching table before\n";
  const size_t before_at = r.out.find(before_marker) + before_marker.size();
  table_at = 0;
  for (int line = 0; line < 4; ++line) table_at = original.out.find('\n', table_at) + 1;
  // The 1 leaves out the single character between the end of the table before and the next marker:
  // from 400 with the marker at 1000, 599 characters are compared.
  EXPECT_EQ(r.out.substr(before_at, after_at - 1 - before_at), original.out.substr(table_at));
}

// Each must be an engine's full name in the sample file, since stored() compares whole names.
INSTANTIATE_TEST_SUITE_P(Samples, SampleEngine, ::testing::Values("Gauge5inch", "Express18x26mm", "Slide3half"));

// Both runs get the same seed; only the number of threads differs, so any difference in the record
// comes from how the work was shared out.
TEST_F(OptimiseTest, OneThreadAndAllThreadsStoreTheSameRecord) {
  const std::vector<std::string> args{"--optimise", "Slide3half", "--save-as", "Same", "--seed", "42"};
  const std::string bytes = file();
  std::vector<std::string> one_thread = args;
  one_thread.insert(one_thread.end(), {"--threads", "1"});
  const ProcessResult one = optimise(one_thread);
  ASSERT_EQ(one.status, 0) << describe(one);
  const std::string after_one = file();
  // Without the starting bytes the second run would be refused, as "Same" would be stored already.
  write_file(here("lkw_data.dat"), bytes);
  const ProcessResult all = optimise(args);
  ASSERT_EQ(all.status, 0) << describe(all);
  EXPECT_EQ(file(), after_one);
  // Only standard output is compared: standard error names the number of threads and so may
  // differ.
  EXPECT_EQ(all.out, one.out);
  EXPECT_NE(one.err.find("on 1 threads"), std::string::npos) << one.err;
}

TEST_F(OptimiseTest, TheCsvHoldsEveryDimensionAndBothTables) {
  // Dimension 12 gets bounds of its own and 11 is left to the rule, so the rows show both kinds
  // beside the 17 that are not varied.
  const ProcessResult r =
      optimise({"--optimise", "Gauge5inch", "--save-as", "Gcsv", "--vary", "11,12", "--bounds", "12=-0.6:0",
                "--csv", "--threads", "4"});
  ASSERT_EQ(r.status, 0) << describe(r);
  const std::vector<std::vector<std::string>> records = Csv::parse(r.out).records;
  // The header, 19 dimensions, an empty line, a table of 11 settings and
  // its header, an empty line, the other table.
  ASSERT_EQ(records.size(), 1u + 19 + 1 + 12 + 1 + 12);
  EXPECT_EQ(records[0], (std::vector<std::string>{"dimension", "name", "varied", "low", "high", "before", "after"}));
  const std::optional<EngineRecord> result = stored(file(), "Gcsv");
  // The source can be read after the run because the new engine is added beside it, not in its
  // place.
  const std::optional<EngineRecord> source = stored(file(), "Gauge5inch");
  ASSERT_TRUE(result && source);
  for (int d = 0; d < dimension_count; ++d) {
    // Row 0 is the header, so dimension 0 is in row 1 and dimension 18 in row 19.
    const std::vector<std::string>& row = records[1 + d];
    SCOPED_TRACE(d);
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[0], std::to_string(d));
    const bool varied = d == 11 || d == 12;
    EXPECT_EQ(row[2], varied ? "1" : "0");
    // The values exactly as stored.
    EXPECT_EQ(std::strtod(row[5].c_str(), nullptr), dimension_value(source->gear, d));
    // Exact equality asks that the CSV print enough digits for strtod to give back the very same
    // double.
    EXPECT_EQ(std::strtod(row[6].c_str(), nullptr), dimension_value(result->gear, d));
    if (varied) {
      const double low = std::strtod(row[3].c_str(), nullptr), high = std::strtod(row[4].c_str(), nullptr);
      EXPECT_EQ(low, d == 12 ? -0.6 : -0.65);  // given, or the rule's: a tenth of the 6.5 rod
      EXPECT_EQ(high, d == 12 ? 0.0 : 0.65);
      EXPECT_GE(dimension_value(result->gear, d), low);
      EXPECT_LE(dimension_value(result->gear, d), high);
    } else {
      EXPECT_EQ(row[3], "");
      EXPECT_EQ(row[4], "");
    }
  }
  // An empty line reads back as a record of one empty field. With 20 rows before it, it is record
  // 20; the table before takes 21 to 32, the next empty line is 33, and the table after runs from
  // 34 to 45.
  EXPECT_EQ(records[20], std::vector<std::string>{""});
  EXPECT_EQ(records[21][0], "setting_deg");
  EXPECT_EQ(records[33], std::vector<std::string>{""});
  EXPECT_EQ(records[34][0], "setting_deg");
  // The table after is the stored engine's own.
  const ProcessResult report = run_linkwright({"--report", "Gcsv", "--csv"}, in_dir());
  ASSERT_EQ(report.status, 0) << describe(report);
  const std::vector<std::vector<std::string>> own = Csv::parse(report.out).records;
  // Header included, so the optimiser's default settings must stay those of --report, or the rows
  // no longer match.
  EXPECT_EQ(std::vector<std::vector<std::string>>(records.begin() + 34, records.end()), own);
}

// One command line that must leave the files alone. The text in says is looked for on standard
// output when status is 0 and on standard error otherwise.
struct Mistake {
  // Also becomes the test's name, so it must stay unique once its blanks are turned into
  // underscores.
  const char* what;
  std::vector<std::string> args;
  // 2 for arguments that are wrong in themselves, 1 for good arguments that cannot be carried out
  // on this file, 0 for the help.
  int status;
  const char* says;
};

class Mistakes : public OptimiseTest, public ::testing::WithParamInterface<Mistake> {};

TEST_P(Mistakes, SayWhatIsWrongAndLeaveTheFileAlone) {
  const Mistake& m = GetParam();
  // An engine whose hanger is too short for the default settings.
  GearModel short_hanger = sample_gears::model_locomotive();
  short_hanger.hanger_length = 2.25;
  write_file(here("lkw_data.dat"), read_file(samples) + record_bytes({make_record("Shorthang", short_hanger)}));
  // Taken after the extra engine is added, so that only a change made by the run itself counts.
  const std::string bytes = file();
  const std::vector<std::string> names = folder();
  std::vector<std::string> args = m.args;
  // The "no threads" case then has the option twice, and its expected message is about the 0 that
  // comes first.
  args.insert(args.end(), {"--threads", "2"});
  const ProcessResult r = optimise(args);
  EXPECT_EQ(r.status, m.status) << describe(r);
  const std::string& text = m.status == 0 ? r.out : r.err;
  EXPECT_NE(text.find(m.says), std::string::npos) << describe(r);
  // Only wrong arguments bring up the usage; a failure with status 1 is not checked for it.
  if (m.status == 2) {
    EXPECT_NE(r.err.find("Usage: linkwright --optimise"), std::string::npos);
  }
  EXPECT_EQ(file(), bytes);
  EXPECT_EQ(folder(), names);
}

// Several cases sit just past a limit: 19 is one above the last dimension, 18; "Sixteencharacter"
// has 16 letters where 15 may be used; 4 to 5 leaves out the start's 3.75. The last two get
// through the argument checks and fail on the gear itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mistakes,
    ::testing::Values(
        Mistake{"its help", {"--optimise", "--help"}, 0, "Usage: linkwright --optimise"},
        Mistake{"a name stored already", {"--optimise", "Gauge5inch", "--save-as", "Slide3half"}, 1,
                "an engine named \"Slide3half\" is already stored"},
        Mistake{"no such engine", {"--optimise", "Nope", "--save-as", "New"}, 1, "no engine in lkw_data.dat matches"},
        Mistake{"no such dimension", {"--optimise", "Gauge5inch", "--save-as", "New", "--vary", "9,19"}, 2,
                "there is no dimension 19"},
        Mistake{"a whole number", {"--optimise", "Gauge5inch", "--save-as", "New", "--vary", "16"}, 2,
                "takes whole values only"},
        Mistake{"not a number", {"--optimise", "Gauge5inch", "--save-as", "New", "--vary", "9,x"}, 2,
                "--vary wants dimension numbers"},
        Mistake{"bounds without the start", {"--optimise", "Gauge5inch", "--save-as", "New", "--bounds", "9=4:5"}, 2,
                "leave out the gear's own value 3.75"},
        Mistake{"bounds of a fixed dimension", {"--optimise", "Gauge5inch", "--save-as", "New", "--bounds", "13=0:1"},
                2, "which is not varied"},
        Mistake{"bounds the wrong way", {"--optimise", "Gauge5inch", "--save-as", "New", "--bounds", "9=4:3"}, 2,
                "low bound must be below"},
        Mistake{"no new name", {"--optimise", "Gauge5inch"}, 2, "needs --save-as"},
        Mistake{"a name with a blank", {"--optimise", "Gauge5inch", "--save-as", "two words"}, 2,
                "from '0' to 'z'"},
        Mistake{"a name too long", {"--optimise", "Gauge5inch", "--save-as", "Sixteencharacter"}, 2,
                "at most 15 characters"},
        Mistake{"no threads", {"--optimise", "Gauge5inch", "--save-as", "New", "--threads", "0"}, 2,
                "--threads wants"},
        Mistake{"an option of the reports", {"--optimise", "Gauge5inch", "--save-as", "New", "--angle", "5"}, 2,
                "unknown argument '--angle'"},
        Mistake{"a gear that locks", {"--optimise", "Shorthang", "--save-as", "New"}, 1,
                "cannot be assembled over the settings"},
        Mistake{"constraints no gear meets",
                {"--optimise", "Slide3half", "--save-as", "New", "--vary", "9", "--slip-limit", "0.000001"}, 1,
                "no gear within the bounds meets them"}),
    [](const ::testing::TestParamInfo<Mistake>& mistake) {
      std::string name;
      // GoogleTest takes only letters, digits and underscores here, so "no new name" becomes
      // "no_new_name". The cast is needed because isalnum is undefined for a negative char.
      for (char c : std::string(mistake.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(OptimiseTest, WithoutARecordFileNothingIsMade) {
  // SetUp has already written the file, so it has to go first; the folder is then empty and must
  // still be so after the run.
  std::filesystem::remove(here("lkw_data.dat"));
  const ProcessResult r = optimise({"--optimise", "Gauge5inch", "--save-as", "New"});
  EXPECT_EQ(r.status, 1) << describe(r);
  EXPECT_NE(r.err.find("cannot open lkw_data.dat"), std::string::npos) << r.err;
  EXPECT_EQ(folder(), std::vector<std::string>{});
}

}  // namespace
}  // namespace flow_test
