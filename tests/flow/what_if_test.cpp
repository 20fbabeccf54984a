// The what-if screen in the whole program, driven by keys from the menu: a
// change shows exactly the figures of a new pass made from the menu with
// that dimension typed in; keeping makes the changed gear the engine, as
// such a pass would, and menu entry 4 then stores it and nothing else;
// leaving without keeping (through an impossible gear and back) changes
// nothing at all.
#include <string>
#include <vector>

#include "records/dimension_table.h"
#include "flow/screen_log.h"

namespace flow_test {
namespace {

const std::string right("\0M", 2);
constexpr char esc = 27;

// From the menu to the what-if screen: entry 7, then W.
const std::string to_what_if = "7W";
// Back from the what-if screen, without keeping, to the menu.
const std::string back_to_menu = std::string(1, esc) + "M";

// The pass of the overview with equal leads at 15 degrees, and after it
// the lifting arm re-set from the menu when adjust_deg is given.
std::string pass_keys(const std::string& adjust_deg) {
  std::string keys = pass_to_menu("15");
  if (!adjust_deg.empty()) keys += "3" + typed(adjust_deg) + " ";
  return keys;
}

// A new pass from the menu (entry 5) that types value for one dimension
// in the review and keeps every other, then the same settings as the first.
std::string pass_with(int dimension, const std::string& value, const std::string& adjust_deg) {
  std::string keys = typed(loco_prefix) + "Y" + "Y";  // the engine, then "Any modifications" Y
  keys += enters(dimension) + typed(value) + enters(dimension_count - 1 - dimension);
  keys += "\r";                                        // the rename: Enter keeps the name
  keys += "N" + std::string("N") + typed("15") + " ";  // no more changes, no save, equal leads
  if (!adjust_deg.empty()) keys += "3" + typed(adjust_deg) + " ";
  return keys;
}

struct Change {
  const char* what;
  int dimension;
  std::string keys;   // on the what-if screen
  std::string value;  // the same value typed in the review
  std::string adjust_deg;
};

const std::vector<Change>& changes() {
  static const std::vector<Change> list{
      {"the hanger, typed in", 9, "9\r\r3.9\r", "3.9", ""},
      {"the lifting pin's offset, three steps", 11, "11\r" + right + right + right, "0.015", ""},
      {"the lifting pin's radial offset, the arm re-set to -10", 12, "12\r\r-0.3\r", "-0.3", "-10"},
  };
  return list;
}

// The what-if screen's table, which holds every figure the gear decides
// (the figures of merit and the plots are made of its rows; after a change
// they also show the gear as it was, which a new pass no longer has).
Box table_box() { return panel_box(0.39, 0.505, 0.59, 0.415); }
// The parts drawn from the changed gear's rows alone before a change.
std::vector<Box> figure_boxes() {
  return {table_box(), panel_box(0.39, 0.368, 0.59, 0.127), panel_box(0.39, 0.15, 0.59, 0.208)};
}

int differing(const Framebuffer& a, const Framebuffer& b, Box box) {
  int n = 0;
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

// Everything of the current engine and its pass a screen could change.
struct ProgramState {
  RecordBytes record{};
  PassSolution gear;
  double equal_lead_arm_angle = 0;
  Dimensions dims{};
  std::string results;
  std::string record_file;

  static ProgramState of(const Pass& pass) {
    return {encode_record(pass.record), pass.solution, pass.equal_lead_arm_angle, pass.dimensions,
            read_file(results_file_name), read_file(data_file_name)};
  }
};

// The engine, its pass and "results.txt" (not the record file, nor the
// dimensions the summary lists).
void expect_same_engine(const ProgramState& a, const ProgramState& b) {
  EXPECT_EQ(a.record, b.record);
  EXPECT_EQ(a.results, b.results);
  const PassSolution& x = a.gear;
  const PassSolution& y = b.gear;
  EXPECT_EQ(x.motion.valve_motion, y.motion.valve_motion);
  EXPECT_EQ(x.motion.piston_motion, y.motion.piston_motion);
  EXPECT_EQ(x.motion.joint_x, y.motion.joint_x);
  EXPECT_EQ(x.motion.joint_y, y.motion.joint_y);
  EXPECT_EQ(x.crank_index, y.crank_index);
  EXPECT_EQ(x.mid_gear_angle, y.mid_gear_angle);
  EXPECT_EQ(mid_gear_angle_deg(x), mid_gear_angle_deg(y));
  EXPECT_EQ(x.lifting_arm_angle, y.lifting_arm_angle);
  EXPECT_EQ(a.equal_lead_arm_angle, b.equal_lead_arm_angle);
  EXPECT_EQ(x.crank_direction, y.crank_direction);
  EXPECT_EQ(x.die_deflection, y.die_deflection);
  EXPECT_EQ(x.equal_lead_offset, y.equal_lead_offset);
  EXPECT_EQ(x.link_angle_min, y.link_angle_min);
  EXPECT_EQ(x.link_angle_max, y.link_angle_max);
}

class WhatIfFlow : public InProcessFlow {
 protected:
  // A fresh program on these keys, run to its end.
  void run(const std::string& k) {
    SetUp();
    keys(k);
    ASSERT_EQ(run_whole_program(), -1) << console_transcript();
    ASSERT_EQ(seen.keys_left, 0u);
  }
};

TEST_F(WhatIfFlow, AChangeShowsTheFiguresOfAPassWithThatDimension) {
  for (const Change& c : changes()) {
    SCOPED_TRACE(c.what);
    // The change on the what-if screen, its table's other columns (>),
    // then back to the menu and a new pass with the dimension typed in, and
    // its what-if screen unchanged, both pages of columns.
    const std::string first = pass_keys(c.adjust_deg) + to_what_if;
    const std::string changed = first + c.keys;
    const std::string changed_right = changed + ">";
    const std::string second =
        changed_right + back_to_menu + "5" + pass_with(c.dimension, c.value, c.adjust_deg) + to_what_if;
    const std::string second_right = second + ">";
    run(second_right + back_to_menu + "6");

    const Framebuffer& before = seen.at_key(first.size()).screen;
    const Framebuffer& after_change = seen.at_key(changed.size()).screen;
    const Framebuffer& new_pass = seen.at_key(second.size()).screen;
    EXPECT_EQ(differing(after_change, new_pass, table_box()), 0);
    EXPECT_EQ(differing(seen.at_key(changed_right.size()).screen, seen.at_key(second_right.size()).screen, table_box()),
              0);
    EXPECT_GT(differing(after_change, seen.at_key(changed_right.size()).screen, table_box()), 0)
        << "> shows the other columns";
    for (const Box& box : figure_boxes())
      EXPECT_GT(differing(before, after_change, box), 0);  // the change moved them
  }
}

TEST_F(WhatIfFlow, KeptThenSavedTheChangedEngineIsStoredAndNothingElse) {
  for (const Change& c : changes()) {
    SCOPED_TRACE(c.what);
    // The pass a user would make with the dimension typed in.
    run(pass_with(c.dimension, c.value, c.adjust_deg) + "6");
    const ProgramState typed_in = ProgramState::of(pass);

    run(pass_keys(c.adjust_deg) + to_what_if + c.keys + "K" + "4SN" + "6");
    const ProgramState kept = ProgramState::of(pass);
    // The engine, its pass and "results.txt" as after the pass with the
    // dimension typed in.
    expect_same_engine(kept, typed_in);
    // The summary lists the kept gear's dimensions; the review's copy of
    // a new pass still holds the rocker type 0 typed for this engine, which
    // its solution made 1 in the gear, as the first pass made it 1 in the
    // gear kept.
    Dimensions listed = typed_in.dims;
    listed[17] = 1;
    EXPECT_EQ(kept.dims, listed);

    // In the file only the engine's record changed: to the changed gear,
    // with the rocker the solution gives a gear that has none.
    GearModel expected = sample_gears::model_locomotive();
    Dimensions dims = dimensions_of(expected);
    dims[static_cast<size_t>(c.dimension)] = std::stod(c.value);
    set_dimensions(expected, dims);
    expected.rocker_type = 1;
    expected.rocker_ratio = 1.0;
    EXPECT_EQ(kept.record_file, record_bytes({make_record(loco_name, expected),
                                              make_record(express_name, sample_gears::full_size())}));
  }
}

TEST_F(WhatIfFlow, LeavingWithoutKeepingChangesNothing) {
  for (const std::string adjust : {"", "-10"}) {
    SCOPED_TRACE("arm re-set to '" + adjust + "'");
    run(pass_keys(adjust) + "6");
    const ProgramState untouched = ProgramState::of(pass);

    // Steps, a typed value, a gear that cannot be set at mid-gear (K is
    // refused), undone, another change, then back without keeping.
    const std::string trials = "9\r" + right + right + "\r0.5\r" + "K" + "U" + "12\r\r-0.3\r";
    run(pass_keys(adjust) + to_what_if + trials + back_to_menu + "6");
    const ProgramState after = ProgramState::of(pass);
    expect_same_engine(after, untouched);
    EXPECT_EQ(after.dims, untouched.dims);
    EXPECT_EQ(after.record_file, untouched.record_file);
  }
}

}  // namespace
}  // namespace flow_test
