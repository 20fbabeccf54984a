// The empty-record ending under faults: its deletion of the empty record
// made to fail, or stopped as by a crash, at every file operation it makes.
#include "dialog_fixture.h"
#include "records/fault_sweep.h"

namespace dialog_test {
namespace {

class EmptyRecordFaults : public DialogTest {
 protected:
  void TearDown() override {
    file_access::disarm_faults();
    DialogTest::TearDown();
  }
};

TEST_F(EmptyRecordFaults, TheEndingsDeletionIsAllOrNothingAtEveryOperation) {
  std::vector<EngineRecord> before;
  for (int i = 0; i < 400; ++i)
    before.push_back(make_record(("Engine" + std::to_string(i)).c_str(), numbered_gear(i)));
  // An engine created empty by an earlier selection and never entered.
  before.insert(before.begin() + 200, make_record("Hollow", GearModel{}));
  std::vector<EngineRecord> after = before;
  after.erase(after.begin() + 200);
  std::vector<EngineRecord> scratch = before;
  std::memcpy(scratch[200].name.data(), "zzzzzz", 7);

  record_test::run_fault_sweep<Pass>({"empty-record ending", before, after, scratch,
                                      [this](Pass& p) {
                                        keys(
                                            "Holl\rY"
                                            "N");
                                        engine_dialog(select_engine, p);
                                      },
                                      [](Pass& p) { engine_dialog(review_dimensions, p); }, 0});
}

}  // namespace
}  // namespace dialog_test
