// Odd record files and records as the whole program meets them: a sparse
// record file of 2 GB is refused at once, unread, by a pass and by every
// command, and left as it is; a record whose admission or rocker lies out
// of range is refused where a pass takes it, the file untouched.
#include <filesystem>
#include <string>
#include <vector>

#include "examples/sample_engines.h"
#include "flow/flow_fixture.h"

namespace flow_test {
namespace {

class OddRecords : public FlowTest {};

TEST_F(OddRecords, AFileOfTwoGigabytesIsRefusedUnreadAndLeftAsItIs) {
  constexpr uintmax_t size = uintmax_t{2} << 30;
  write_file(here("lkw_data.dat"), "");
  std::filesystem::resize_file(here("lkw_data.dat"), size);
  const std::string why = "lkw_data.dat is 2147483648 bytes long, more than the 178000000 bytes (1000000 records) "
                          "the program takes";

  const ProcessResult pass = run_headless(pass_to_menu("0") + "6");
  EXPECT_EQ(pass.status, 1) << describe(pass);
  EXPECT_NE(pass.out.find("The 'Data' file " + why + ": it is left as it is\n"), std::string::npos) << describe(pass);

  const std::vector<std::vector<std::string>> commands = {
      {"--report", "Nope"}, {"--motion", "Jubi", "--angle", "5"}, {"--optimise", "Jubi", "--save-as", "Other"}};
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0]);
    const ProcessResult r = run_linkwright(args, in_dir());
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.err.find(why), std::string::npos) << describe(r);
    EXPECT_LT(r.err.size(), 1000u);
  }
  EXPECT_EQ(std::filesystem::file_size(here("lkw_data.dat")), size);
}

TEST_F(OddRecords, ARecordOutOfRangeIsRefusedWhereAPassTakesIt) {
  struct Case {
    const char* name;
    int16_t admission;
    int16_t rocker;
    const char* said;
  };
  const Case cases[] = {
      {"Oddadm", 32767, 1, "The record 'Oddadm' cannot be used: its admission is 32767, outside -1 to 1\n"},
      {"Oddrock", 1, -32768, "The record 'Oddrock' cannot be used: its rocker is -32768, outside -1 to 1\n"},
      {"Twoadm", 2, 0, "The record 'Twoadm' cannot be used: its admission is 2, outside -1 to 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GearModel gear = sample_engines::five_inch_gauge();
    gear.admission = c.admission;
    gear.rocker_type = c.rocker;
    const std::string file = record_bytes({make_record(loco_name, sample_gears::model_locomotive()),
                                           make_record(c.name, gear)});
    write_file(here("lkw_data.dat"), file);
    // The name, Y; then the key the message asks for.
    const ProcessResult r = run_headless(typed(std::string(c.name).substr(0, 4)) + "Y" + " ");
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << describe(r);
    EXPECT_EQ(read_file(here("lkw_data.dat")), file);
  }
}

}  // namespace
}  // namespace flow_test
