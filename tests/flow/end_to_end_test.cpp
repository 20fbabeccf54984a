// The headless program run as a process, from the title to its exit status,
// in a folder of its own: what a user's session leaves in the files and on
// the console.
#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "flow/flow_fixture.h"

namespace flow_test {
namespace {

// The row of results.txt for this crank angle in degrees.
const ResultRow& row_at(const ResultsFile& f, int crank_deg) { return f.rows.at(static_cast<size_t>(crank_deg / 2)); }

// The shape every results file has: header, empty line, heading, 180 rows
// numbered 0, 2, ..., 358.
void expect_results_layout(const ResultsFile& f, const std::string& header) {
  ASSERT_EQ(f.lines.size(), 183u);
  EXPECT_EQ(f.lines[0], header);
  EXPECT_EQ(f.lines[1], "");
  EXPECT_EQ(f.lines[2], "      Crank(deg.)  Piston,       Valve");
  EXPECT_TRUE(f.rows_well_formed);
  for (size_t i = 0; i < f.rows.size(); ++i) EXPECT_EQ(f.rows[i].crank, static_cast<int>(2 * i)) << "row " << i;
}

// The overview's pass, for each stored engine: chosen by its first four
// letters, the summary (2) and back with any key, then Quit.
struct StoredEngine {
  const char* prefix;
  const char* header;
  double stroke;  // twice the crank radius, in the engine's own unit
};

class OnePass : public FlowTest, public ::testing::WithParamInterface<StoredEngine> {};

TEST_P(OnePass, EndToEnd) {
  const StoredEngine& e = GetParam();
  write_samples();
  const std::string stored = read_file(here("lkw_data.dat"));
  const std::string keys = typed(e.prefix) + "Y" + "N" + "N" + typed("15") + " " + "2" + " " + "6";
  const ProcessResult r = run_headless(keys);
  ASSERT_EQ(r.status, 0) << describe(r);
  EXPECT_EQ(r.err, "");

  const ResultsFile f = ResultsFile::read(here("results.txt"));
  expect_results_layout(f, e.header);
  ASSERT_EQ(f.rows.size(), 180u);
  // Equal leads: the valve stands equally far either side of its reference
  // at the two dead centres.
  const double v0 = row_at(f, 0).valve, v180 = row_at(f, 180).valve;
  EXPECT_GT(std::fabs(v0), 0.01);
  EXPECT_NEAR(v0, -v180, 0.0011) << f.lines[3] << "\n" << f.lines[93];
  // The piston runs the full stroke between them.
  EXPECT_NEAR(row_at(f, 0).piston - row_at(f, 180).piston, e.stroke, 0.0011);

  // Loaded by its prefix, not created; N to the save question left the file alone.
  EXPECT_EQ(r.out.find("Creating new (empty) record"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(here("lkw_data.dat")), stored);
}

INSTANTIATE_TEST_SUITE_P(StoredEngines, OnePass,
                         ::testing::Values(StoredEngine{"Jubi", "  Jubilee5in: Lifting arm at  15.0 deg.", 3.0},
                                           StoredEngine{"Expr", "  Express18x26: Lifting arm at  15.0 deg.", 660.0}),
                         [](const ::testing::TestParamInfo<StoredEngine>& param) {
                           return std::string(param.param.prefix);
                         });

TEST_F(FlowTest, NewEngineIsSavedAndFoundAgainOnTheNextPass) {
  write_samples();
  const GearModel gear = sample_gears::model_locomotive();
  // Pass 1: a new name, its nineteen dimensions, the name kept, saved under
  // it; 10 degrees; menu 5 for another pass.
  const std::string first = typed("Tender") + "Y" + typed_dimensions(gear) + enters(1) + "Y" + "N" + typed("10") +
                            " " + "5";
  // Pass 2: Enter alone keeps the name typed before, Y loads it from the
  // file; no changes, no save; Enter alone keeps the 10 degrees; Quit.
  const std::string second = enters(1) + "Y" + "N" + "N" + enters(1) + " " + "6";
  const ProcessResult r = run_headless(first + second);
  ASSERT_EQ(r.status, 0) << describe(r);

  // Created and appended once, then replaced in place by the save.
  EXPECT_EQ(count_of(r.out, "Creating new (empty) record"), 1u) << r.out;
  EXPECT_EQ(count_of(r.out, "Record not found - storing new record "), 1u) << r.out;
  EXPECT_EQ(count_of(r.out, "Record stored"), 2u) << r.out;

  const std::vector<EngineRecord> records = decode_records(read_file(here("lkw_data.dat")));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(record_name(records[0]), loco_name);
  EXPECT_EQ(record_name(records[1]), express_name);
  EXPECT_EQ(record_name(records[2]), "Tender");
  EXPECT_EQ(records[2].gear, gear);

  // The second pass worked from the record read back, at the kept angle:
  // the same file as a single pass over that engine typed at 10 degrees.
  const std::string second_pass_results = read_file(here("results.txt"));
  EXPECT_EQ(ResultsFile::read(here("results.txt")).lines.at(0), "  Tender: Lifting arm at  10.0 deg.");

  write_file(here("lkw_data.dat"), record_bytes({make_record("Tender", gear)}));
  const ProcessResult single = run_headless(typed("Tend") + "YNN" + typed("10") + " " + "6");
  ASSERT_EQ(single.status, 0) << describe(single);
  EXPECT_EQ(read_file(here("results.txt")), second_pass_results);
}

// A gear typed with no rocker is given a direct rocker of ratio 1 by its
// first solution: saved at the review (before any solution) it keeps the
// 0 and the ratio typed; saved again from menu 4 it has rocker 1 and ratio
// 1, every other dimension as typed.
TEST_F(FlowTest, ASaveFromTheMenuStoresTheRockerTheSolutionGave) {
  GearModel typed_gear = sample_gears::model_locomotive();
  typed_gear.rocker_type = 0;
  typed_gear.rocker_ratio = 2.5;
  // A new engine, its dimensions, the name kept, saved under it; then the
  // equal-lead angle and the key after the die deflection.
  const std::string to_menu = typed("Typed") + "Y" + typed_dimensions(typed_gear) + enters(1) + "Y" + "N" +
                              typed("10") + " ";
  struct Case {
    const char* what;
    std::string keys;
    int16_t rocker;
    double ratio;
  };
  const Case cases[] = {
      {"saved at the review only", to_menu + "6", 0, 2.5},
      {"saved again from menu 4", to_menu + "4" + "S" + "N" + "6", 1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_samples();
    const ProcessResult r = run_headless(c.keys);
    ASSERT_EQ(r.status, 0) << describe(r);
    const std::vector<EngineRecord> records = decode_records(read_file(here("lkw_data.dat")));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(record_name(records[2]), "Typed");
    GearModel expected = typed_gear;
    expected.rocker_type = c.rocker;
    expected.rocker_ratio = c.ratio;
    EXPECT_EQ(records[2].gear, expected);
  }
}

// The adjustment (menu 3) replaces results.txt. It keeps the valve
// reference of the equal-lead setting, so the rows are those of a sweep at
// the new angle shifted by a constant, and re-typing the equal-lead angle
// gives back the first file exactly.
TEST_F(FlowTest, AdjustmentReplacesTheResultsFile) {
  write_samples();
  auto results_after = [&](const std::string& keys) {
    const ProcessResult r = run_headless(keys);
    EXPECT_EQ(r.status, 0) << describe(r);
    return ResultsFile::read(here("results.txt"));
  };
  const ResultsFile equal_lead = results_after(pass_to_menu("15") + "6");
  const ResultsFile adjusted = results_after(pass_to_menu("15") + "3" + typed("-10") + " " + "6");
  const ResultsFile own_pass = results_after(pass_to_menu("-10") + "6");
  const ResultsFile back = results_after(pass_to_menu("15") + "3" + typed("-10") + " " + "3" + typed("15") + " " + "6");

  expect_results_layout(adjusted, "  Jubilee5in: Lifting arm at -10.0 deg.");
  ASSERT_EQ(own_pass.rows.size(), 180u);
  ASSERT_EQ(equal_lead.rows.size(), 180u);

  // The same sweep as a pass at -10 degrees, only with the other reference.
  const double shift = adjusted.rows[0].valve - own_pass.rows[0].valve;
  for (size_t i = 0; i < 180; ++i) {
    EXPECT_DOUBLE_EQ(adjusted.rows[i].piston, own_pass.rows[i].piston) << "row " << i;
    EXPECT_NEAR(adjusted.rows[i].valve - own_pass.rows[i].valve, shift, 0.0021) << "row " << i;
  }
  // That reference is not the one that equalises the leads at -10.
  EXPECT_GT(std::fabs(shift), 0.003);
  EXPECT_GT(std::fabs(row_at(adjusted, 0).valve + row_at(adjusted, 180).valve), 0.003);

  EXPECT_EQ(back.lines, equal_lead.lines);
}

// A new engine left with every dimension zero cannot be used: its record
// is deleted again and the program ends.
TEST_F(FlowTest, EmptyRecordEnding) {
  write_samples();
  const std::string stored = read_file(here("lkw_data.dat"));
  const ProcessResult r = run_headless(typed("Blank") + "Y" + enters(19) + enters(1));
  ASSERT_EQ(r.status, 0) << describe(r);

  const size_t created = r.out.find("Record stored");
  const size_t empty = r.out.find("EMPTY RECORD - returning to system ");
  const size_t close = r.out.find("Close Window");
  ASSERT_NE(created, std::string::npos) << r.out;
  ASSERT_NE(empty, std::string::npos) << r.out;
  ASSERT_NE(close, std::string::npos) << r.out;
  EXPECT_LT(created, empty);
  EXPECT_LT(empty, close);

  // Back to the two engines; the scratch copy holds the marked third.
  EXPECT_EQ(read_file(here("lkw_data.dat")), stored);
  const std::vector<EngineRecord> scratch = decode_records(read_file(here("temp.dat")));
  ASSERT_EQ(scratch.size(), 3u);
  EXPECT_EQ(record_name(scratch[2]), "zzzzzz");
  EXPECT_FALSE(std::filesystem::exists(here("results.txt")));
}

TEST_F(FlowTest, MissingRecordFileAnsweredNo) {
  // A wrong key is answered and asked again; N then ends the program.
  const ProcessResult r = run_headless("xN");
  ASSERT_EQ(r.status, 1) << describe(r);
  // The error report: the text (which ends in a colon of its own), a colon,
  // a blank and the system's reason.
  EXPECT_EQ(r.err, "Failed to open 'Data' file:: No such file or directory\n");
  const size_t question = r.out.find("Create empty file ?");
  ASSERT_NE(question, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Not a valid answer  please re-enter", question), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(here("lkw_data.dat")));
  EXPECT_FALSE(std::filesystem::exists(here("results.txt")));
}

TEST_F(FlowTest, MissingRecordFileAnsweredYesIsCreatedEmpty) {
  const ProcessResult r = run_headless("Y");
  ASSERT_EQ(r.status, 3) << describe(r);  // the keys end at the engine name
  ASSERT_TRUE(std::filesystem::exists(here("lkw_data.dat")));
  EXPECT_EQ(std::filesystem::file_size(here("lkw_data.dat")), 0u);
}

// When the keys run out the program says so and ends with status 3, at
// whatever wait it had reached; what it had written by then stays.
TEST_F(FlowTest, KeysRunningOut) {
  struct Case {
    const char* where;
    std::string keys;
    bool results_written;
  };
  const Case cases[] = {
      {"at the engine name", "", false},
      {"at the die deflection", typed(loco_prefix) + "YNN" + typed("15"), false},
      {"at the menu", pass_to_menu("15"), true},
      {"in the animation", pass_to_menu("15") + "1" + "   ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    std::filesystem::remove(here("results.txt"));
    std::filesystem::remove_all(here("shots"));
    write_samples();
    const ProcessResult r = run_headless(c.keys, {"--shots", here("shots").string()});
    EXPECT_EQ(r.status, 3) << describe(r);
    EXPECT_EQ(r.err, "input ended\n");
    EXPECT_EQ(std::filesystem::exists(here("results.txt")), c.results_written);
    // The title's delay, every key wait, and the screen as it was left.
    const size_t waits = 1 + c.keys.size() + 1;
    EXPECT_TRUE(std::filesystem::exists(here("shots") / "0001.png"));
    EXPECT_GE(std::distance(std::filesystem::directory_iterator(here("shots")), {}),
              static_cast<std::ptrdiff_t>(waits));
  }
}

// results.txt cannot be made: the message, and a failure status rather than
// the success a normal end reports.
void expect_results_failure(const ProcessResult& r, const std::filesystem::path& dir) {
  EXPECT_EQ(r.status, 1) << describe(r);
  EXPECT_NE(r.out.find("Cannot open Results file\n"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::is_regular_file(dir / "results.txt"));
}

// A folder the program may not write in. Root may write anywhere, so as
// root (as in CI) the program runs as an unprivileged user, through
// setpriv, in a folder handed to that user.
TEST_F(FlowTest, ReadOnlyFolderForResults) {
  write_samples();
  std::filesystem::path program = linkwright_binary();
  std::vector<std::string> args{"--headless", "--keys", "-"};
  if (geteuid() == 0) {
    const std::optional<std::filesystem::path> setpriv = find_on_path("setpriv");
    const passwd* user = getpwnam("nobody");
    if (!setpriv || user == nullptr || user->pw_uid == 0)
      GTEST_SKIP() << "running as root without setpriv or an unprivileged user 'nobody'";
    for (const std::filesystem::path& p : {dir.path(), here("lkw_data.dat")})
      ASSERT_EQ(chown(p.c_str(), user->pw_uid, user->pw_gid), 0) << p;
    args.insert(args.begin(), {"--reuid=" + std::to_string(user->pw_uid), "--regid=" + std::to_string(user->pw_gid),
                               "--clear-groups", "--", program.string()});
    program = *setpriv;
  }
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (geteuid() != 0 && access(dir.path().c_str(), W_OK) == 0) {
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    GTEST_SKIP() << "this user can write to a read-only folder; see ResultsNameTakenByAFolder";
  }
  ProcessOptions options = in_dir();
  options.stdin_bytes = pass_to_menu("15") + "6";
  const ProcessResult r = run_process(program, args, options);
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  expect_results_failure(r, dir.path());
  // It got as far as the sweep: the engine was read and solved.
  EXPECT_EQ(r.err, "") << describe(r);
}

// The same failure for any user: the name is taken by a folder.
TEST_F(FlowTest, ResultsNameTakenByAFolder) {
  write_samples();
  std::filesystem::create_directory(here("results.txt"));
  const ProcessResult r = run_headless(pass_to_menu("15") + "6");
  expect_results_failure(r, dir.path());
}

}  // namespace
}  // namespace flow_test
