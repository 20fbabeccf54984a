// The command-line reports run as a user runs them: the notching table as
// CSV read back field by field, the same table to read, one setting's motion
// against the "results.txt" of a pass, the engine chosen as the selection
// chooses it, and every way of getting it wrong with its message and status.
// Nothing is ever written.
#include "flow/report_command.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "examples/sample_engines.h"
#include "flow/csv_reader.h"
#include "flow/flow_fixture.h"

namespace flow_test {
namespace {

std::optional<double> number(const std::string& field) {
  if (field.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(field.c_str(), &end);
  if (end != field.c_str() + field.size()) return std::nullopt;
  return v;
}

const std::vector<std::string> expected_header = {
    "setting_deg",
    "direction",
    "assembled",
    "lock_crank_deg",
    "lock_reason",
    "head_cut_off_pct",
    "head_release_pct",
    "head_compression_pct",
    "head_admission_pct",
    "head_lead_engine_unit",
    "head_port_opening_engine_unit",
    "head_over_travel_engine_unit",
    "crank_cut_off_pct",
    "crank_release_pct",
    "crank_compression_pct",
    "crank_admission_pct",
    "crank_lead_engine_unit",
    "crank_port_opening_engine_unit",
    "crank_over_travel_engine_unit",
    "die_slip_engine_unit",
    "link_angle_min_deg",
    "link_angle_max_deg",
    "valve_travel_engine_unit",
    "die_deflection_engine_unit",
};

// A CSV table by column name, one map per row.
std::vector<std::map<std::string, std::string>> rows_of(const Csv& csv) {
  std::vector<std::map<std::string, std::string>> rows;
  for (size_t r = 1; r < csv.records.size(); ++r) {
    std::map<std::string, std::string> row;
    for (size_t k = 0; k < csv.records[r].size() && k < csv.records[0].size(); ++k)
      row[csv.records[0][k]] = csv.records[r][k];
    rows.push_back(row);
  }
  return rows;
}

// The folder's files and their bytes: a report must leave them all alone.
std::map<std::string, std::string> folder_contents(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files[entry.path().filename().string()] = read_file(entry.path());
  return files;
}

class ReportTest : public FlowTest {
 protected:
  ProcessResult report(const std::vector<std::string>& args) { return run_linkwright(args, in_dir()); }
};

TEST_F(ReportTest, TheCsvReadsBackAsTheTable) {
  write_samples();
  const auto before = folder_contents(dir.path());
  const ProcessResult r = report({"--report", loco_prefix, "--csv"});
  ASSERT_EQ(r.status, 0) << describe(r);
  EXPECT_NE(r.err.find("\"Jubilee5in\""), std::string::npos) << r.err;  // the engine it took

  const Csv csv = Csv::parse(r.out);
  EXPECT_TRUE(csv.crlf_only);
  ASSERT_EQ(csv.records.size(), 12u);  // the header and -25 to 25 in steps of 5
  EXPECT_EQ(csv.records[0], expected_header);
  const auto rows = rows_of(csv);
  for (size_t k = 0; k < rows.size(); ++k) {
    const auto& row = rows[k];
    SCOPED_TRACE(row.at("setting_deg"));
    EXPECT_EQ(csv.records[k + 1].size(), expected_header.size());
    EXPECT_EQ(number(row.at("setting_deg")), -25.0 + 5.0 * static_cast<double>(k));
    EXPECT_EQ(row.at("direction"), k < 5 ? "-1" : "1");
    EXPECT_EQ(row.at("assembled"), "yes");
    EXPECT_EQ(row.at("lock_crank_deg"), "");
    for (size_t f = 5; f < expected_header.size(); ++f)
      EXPECT_TRUE(number(csv.records[k + 1][f]))
          << expected_header[f] << " '" << csv.records[k + 1][f] << "'";
  }

  // The figures as the sample engine has them: at 20 degrees either way the
  // cut-off is about 78 to 80 % at both ends, the lead about 0.02; at
  // mid-gear the lead is about 0.076 and the cut-off short.
  for (size_t k : {1u, 9u}) {
    for (const char* end : {"head_cut_off_pct", "crank_cut_off_pct"}) {
      EXPECT_GT(*number(rows[k].at(end)), 75) << end;
      EXPECT_LT(*number(rows[k].at(end)), 83) << end;
    }
    EXPECT_NEAR(*number(rows[k].at("head_lead_engine_unit")), 0.02, 0.01);
  }
  EXPECT_NEAR(*number(rows[5].at("head_lead_engine_unit")), 0.076, 0.002);
  EXPECT_LT(*number(rows[5].at("head_cut_off_pct")), 20);
  // The link swings both ways and the die slips a little at every setting.
  for (const auto& row : rows) {
    EXPECT_LT(*number(row.at("link_angle_min_deg")), 0);
    EXPECT_GT(*number(row.at("link_angle_max_deg")), 0);
    EXPECT_GT(*number(row.at("die_slip_engine_unit")), 0);
    EXPECT_LT(*number(row.at("die_slip_engine_unit")), 2.5);  // less than the pin spacing
    EXPECT_GT(*number(row.at("valve_travel_engine_unit")), 0);
  }
  // The ports, 0.1875 wide, open wide in full gear with the valve running on
  // past them; at mid-gear they open by little more than the lead.
  const double port = sample_gears::model_locomotive().port_width;
  for (const char* end : {"head", "crank"}) {
    SCOPED_TRACE(end);
    const std::string opening = std::string(end) + "_port_opening_engine_unit";
    const std::string over = std::string(end) + "_over_travel_engine_unit";
    for (size_t k : {0u, 10u}) {
      EXPECT_EQ(number(rows[k].at(opening)), port);
      EXPECT_GT(*number(rows[k].at(over)), 0.05);
    }
    EXPECT_NEAR(*number(rows[5].at(opening)), 0.076, 0.002);
    EXPECT_EQ(number(rows[5].at(over)), 0.0);
  }
  EXPECT_EQ(folder_contents(dir.path()), before);
}

TEST_F(ReportTest, TheEqualLeadSettingHasEqualLeadsAndTheAnglesAreTheirs) {
  write_samples();
  const ProcessResult r =
      report({"--report", express_name, "--csv", "--angles=-30:30:1", "--equal-lead", "15"});
  ASSERT_EQ(r.status, 0) << describe(r);
  const Csv csv = Csv::parse(r.out);
  ASSERT_EQ(csv.records.size(), 62u);
  const auto rows = rows_of(csv);
  const auto& at_15 = rows[45];
  ASSERT_EQ(number(at_15.at("setting_deg")), 15.0);
  EXPECT_NEAR(*number(at_15.at("head_lead_engine_unit")), *number(at_15.at("crank_lead_engine_unit")),
              1e-6);
  // Elsewhere the reference of 15 degrees leaves them apart.
  EXPECT_GT(std::fabs(*number(rows[0].at("head_lead_engine_unit")) - *number(rows[0].at("crank_lead_engine_unit"))),
            0.1);
}

TEST_F(ReportTest, TheTableToReadWithALockedSetting) {
  GearModel short_hanger = sample_engines::five_inch_gauge();
  short_hanger.hanger_length = 1.0;
  short_hanger.weighshaft_dx = 8.0;
  write_file(here("lkw_data.dat"), record_bytes({make_record("Shorthanger", short_hanger)}));
  // The CSV: the locked setting's fields say where and why, the figures
  // are left empty.
  const Csv csv = Csv::parse(report({"--report", "Shor", "--angles", "10:25:5", "--csv"}).out);
  ASSERT_EQ(csv.records.size(), 5u);
  const auto rows = rows_of(csv);
  EXPECT_EQ(rows[0].at("assembled"), "yes");
  EXPECT_EQ(rows[2].at("assembled"), "no");
  const std::optional<double> lock_deg = number(rows[2].at("lock_crank_deg"));
  ASSERT_TRUE(lock_deg);
  EXPECT_GT(*lock_deg, 0);  // partway round
  EXPECT_LT(*lock_deg, 360);
  EXPECT_EQ(rows[2].at("lock_reason"), "the hanger cannot reach the lifting arm");
  EXPECT_EQ(rows[2].at("head_cut_off_pct"), "");
  EXPECT_EQ(csv.records[3].size(), expected_header.size());

  // The table to read says the same in words.
  const ProcessResult r = report({"--report", "Shorthanger", "--angles", "10:25:5"});
  ASSERT_EQ(r.status, 0) << describe(r);
  EXPECT_TRUE(r.out.starts_with("Notching table of the engine \"Shorthanger\"")) << r.out;
  EXPECT_NE(r.out.find("\n    20.0   cannot be assembled: it locks at crank angle " +
                       rows[2].at("lock_crank_deg") + " deg (the hanger cannot reach the lifting arm)\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\n    10.0   "), std::string::npos);
  EXPECT_NE(r.out.find("Figures of merit"), std::string::npos);
}

// The motion of a setting is what a pass of the program writes for it, in
// forward gear and in back gear (where the crank turns the other way), and
// after the menu re-set the arm with the pass's valve reference kept.
TEST_F(ReportTest, TheMotionIsTheResultsFileOfAPassWithEveryJoint) {
  struct Case {
    const char* what;
    std::string keys;         // the pass, up to Quit
    const char* angle;        // --angle
    const char* equal_lead;   // --equal-lead
  };
  const Case cases[] = {
      {"forward gear", pass_to_menu("20") + "6", "20", "20"},
      {"back gear", pass_to_menu("-12") + "6", "-12", "-12"},
      {"back gear re-set from the menu", pass_to_menu("20") + "3" + typed("-12") + " " + "6", "-12", "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_samples();
    ASSERT_EQ(run_headless(c.keys).status, 0);
    const ResultsFile results = ResultsFile::read(here("results.txt"));
    ASSERT_EQ(results.rows.size(), 180u);
    std::filesystem::remove(here("results.txt"));

    const ProcessResult r = report({"--motion", loco_prefix, "--angle", c.angle, "--equal-lead", c.equal_lead});
    ASSERT_EQ(r.status, 0) << describe(r);
    const Csv csv = Csv::parse(r.out);
    EXPECT_TRUE(csv.crlf_only);
    ASSERT_EQ(csv.records.size(), 181u);
    ASSERT_EQ(csv.records[0].size(), 3u + 2 * 14);
    EXPECT_EQ(csv.records[0][0], "crank_deg");
    EXPECT_EQ(csv.records[0][3], "axle_x");
    EXPECT_EQ(csv.records[0].back(), "crosshead_y");
    std::set<std::string> names(csv.records[0].begin(), csv.records[0].end());
    EXPECT_EQ(names.size(), csv.records[0].size());
    for (size_t i = 0; i < 180; ++i) {
      SCOPED_TRACE(i);
      const auto& row = csv.records[i + 1];
      ASSERT_EQ(row.size(), csv.records[0].size());
      EXPECT_EQ(number(row[0]), 2.0 * static_cast<double>(i));
      EXPECT_NEAR(*number(row[1]), results.rows[i].piston, 0.0005);
      EXPECT_NEAR(*number(row[2]), results.rows[i].valve, 0.0005);
      EXPECT_NEAR(*number(row[row.size() - 1]), 0, 1e-12);  // the crosshead on the line of stroke
    }
    EXPECT_FALSE(std::filesystem::exists(here("results.txt")));
  }
}

TEST_F(ReportTest, FailuresSayWhatIsWrongAndEndWithStatus1) {
  GearModel no_reach = sample_engines::five_inch_gauge();
  no_reach.hanger_length = 0.1;  // cannot reach the lifting arm even at mid-gear
  // Whole-number fields a damaged record can hold, which the sweep would
  // take as factors of the valve's travel.
  GearModel odd_admission = sample_engines::five_inch_gauge();
  odd_admission.admission = 32767;
  GearModel odd_rocker = sample_engines::slide_valve_3half();
  odd_rocker.rocker_type = -32768;
  // More names than a message lists.
  std::vector<EngineRecord> many;
  for (int i = 0; i < 100; ++i) many.push_back(make_record(("Engine" + std::to_string(100 + i)).c_str(), no_reach));
  struct Case {
    const char* what;
    std::optional<std::string> file;  // nothing: no record file
    std::vector<std::string> args;
    std::vector<std::string> said;
  };
  const std::string samples = sample_record_file();
  const Case cases[] = {
      {"no record file", std::nullopt, {"--report", "Jubi"}, {"cannot open lkw_data.dat: No such file"}},
      {"an empty record file", std::string(), {"--report", "Jubi"}, {"lkw_data.dat holds no engines"}},
      {"no such engine",
       samples,
       {"--report", "Nope"},
       {"no engine in lkw_data.dat matches \"Nope\"", "\"Express18x26\", \"Jubilee5in\""}},
      {"no such engine for the motion", samples, {"--motion", "Jubj", "--angle", "5"}, {"matches \"Jubj\""}},
      {"no such engine among many",
       record_bytes(many),
       {"--report", "Nope"},
       {"the engines there are \"Engine100\", \"Engine101\",", "\"Engine119\" and 80 more\n"}},
      {"an admission out of range",
       record_bytes({make_record("Oddadm", odd_admission)}),
       {"--report", "Odda"},
       {"the record \"Oddadm\" cannot be used: its admission is 32767, outside -1 to 1"}},
      {"a rocker out of range, for the motion",
       record_bytes({make_record("Oddrock", odd_rocker)}),
       {"--motion", "Oddr", "--angle", "5"},
       {"the record \"Oddrock\" cannot be used: its rocker is -32768, outside -1 to 1"}},
      {"a gear that cannot close at mid-gear",
       record_bytes({make_record("Noreach", no_reach)}),
       {"--report", "Nore"},
       {"\"Noreach\" cannot be assembled at mid-gear: the hanger cannot reach the lifting arm"}},
      {"an equal-lead setting that locks",
       samples,
       {"--report", "Jubi", "--equal-lead", "90"},
       {"at the equal-lead setting 90.0 deg: it locks at crank angle 0 deg (the hanger cannot reach the "
        "lifting arm)"}},
      {"a motion setting that locks",
       samples,
       {"--motion", "Jubi", "--angle", "90"},
       {"cannot be assembled at 90.0 deg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(here("lkw_data.dat"));
    if (c.file) write_file(here("lkw_data.dat"), *c.file);
    const auto before = folder_contents(dir.path());
    const ProcessResult r = report(c.args);
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_EQ(r.out, "");
    for (const std::string& part : c.said) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
    EXPECT_LT(r.err.size(), 1000u) << "a message of bounded length";
    EXPECT_EQ(r.err.find("Usage"), std::string::npos);
    EXPECT_EQ(folder_contents(dir.path()), before);
  }
}

TEST_F(ReportTest, BadArgumentsGiveTheUsageAndStatus2) {
  write_samples();
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  const Case cases[] = {
      {{"--report"}, "--report needs a value"},
      {{"--report="}, "--report needs a value"},
      {{"--report", "--csv"}, "--report needs a value"},
      {{"--motion", "Jubi", "--angle", "--equal-lead", "5"}, "--angle needs a value"},
      {{"--report", "Jubi", "--angles", "1:2"}, "--angles wants FROM:TO:STEP"},
      {{"--report", "Jubi", "--angles", "a:2:1"}, "--angles wants FROM:TO:STEP"},
      {{"--report", "Jubi", "--angles", "1:2:3:4"}, "--angles wants FROM:TO:STEP"},
      {{"--report", "Jubi", "--angles", "10:-10:5"}, "the first angle must not be above the last"},
      {{"--report", "Jubi", "--angles", "-10:10:0"}, "the step must be more than 0"},
      {{"--report", "Jubi", "--angles", "-100:10:5"}, "within 90 degrees"},
      {{"--report", "Jubi", "--angles", "-90:90:0.001"}, "more than 3601 settings"},
      {{"--report", "Jubi", "--equal-lead", "91"}, "--equal-lead: must lie within 90 degrees"},
      {{"--report", "Jubi", "--equal-lead", "nan"}, "--equal-lead wants an angle in degrees"},
      {{"--report", "Jubi", "--equal-lead", "5x"}, "--equal-lead wants an angle in degrees"},
      {{"--report", "Jubi", "--angle", "5"}, "--angle goes with --motion"},
      {{"--report", "Jubi", "--csv=yes"}, "--csv takes no value"},
      {{"--report", "Jubi", "--csv", "--csv"}, "--csv is given twice"},
      {{"--report", "Jubi", "--angles", "0x10:20:5"}, "--angles wants FROM:TO:STEP"},
      {{"--report", "Jubi", "--equal-lead", "0x1p3"}, "--equal-lead wants an angle in degrees"},
      {{"--report", "Jubi", "--equal-lead", " 5"}, "--equal-lead wants an angle in degrees"},
      {{"--report", "Jubi", "--report", "Expr"}, "--report is given twice"},
      {{"--report", "Jubi", "--motion", "Expr"}, "two reports"},
      {{"--report", "Jubi", "--headless"}, "unknown argument '--headless'"},
      {{"--motion", "Jubi"}, "--motion needs --angle"},
      {{"--motion", "Jubi", "--angle", "five"}, "--angle wants an angle in degrees"},
      {{"--motion", "Jubi", "--angle", "5", "--csv"}, "--angles and --csv go with --report"},
      {{"--motion", "Jubi", "--angle", "5", "--angles", "0:1:1"}, "--angles and --csv go with --report"},
  };
  const auto before = folder_contents(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const ProcessResult r = report(c.args);
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Usage: linkwright --report NAME"), std::string::npos) << r.err;
  }
  EXPECT_EQ(folder_contents(dir.path()), before);

  const ProcessResult help = report({"--report", "--help"});
  EXPECT_EQ(help.status, 0) << describe(help);
  EXPECT_TRUE(help.out.starts_with("Usage: linkwright --report NAME")) << help.out;
}

// The report takes the engine the selection would load for the same name.
TEST(ReportSelection, TheEngineIsTheOneTheSelectionLoads) {
  test_support::TempDir dir;
  const std::vector<EngineRecord> records = {
      make_record("Jubilee5in", sample_engines::five_inch_gauge()),
      make_record("Jubilee6in", sample_engines::express_18x26()),
      make_record("Express", sample_engines::slide_valve_3half()),
      make_record("Ex", sample_engines::five_inch_gauge()),
  };
  write_file(dir.path() / data_file_name, record_bytes(records));
  for (const char* name : {"Jubilee6in", "Jubilee7in", "Jubi", "Jubilee5in", "Ex", "Expr", "Express", "Exp", "Nope", "J"}) {
    SCOPED_TRACE(name);
    const std::optional<EngineRecord> chosen = select_stored_engine(records, name);

    test_support::start_headless();
    RecordFileState records_file;
    open_record_file(records_file, data_file_name);
    EngineRecord loaded;
    const bool created = load_record(records_file, name, loaded);
    ASSERT_EQ(chosen.has_value(), !created);
    if (chosen) {
      EXPECT_EQ(chosen->name, loaded.name);
      EXPECT_EQ(chosen->gear, loaded.gear);
    }
  }
  // A stored name typed in full takes that engine; otherwise the first four
  // letters choose, so the first of two engines sharing them is taken.
  EXPECT_EQ(record_name(*select_stored_engine(records, "Jubilee6in")), "Jubilee6in");
  EXPECT_EQ(record_name(*select_stored_engine(records, "Jubilee7in")), "Jubilee5in");
  EXPECT_EQ(record_name(*select_stored_engine(records, "Ex")), "Ex");
}

}  // namespace
}  // namespace flow_test
