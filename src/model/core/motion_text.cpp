// What is read off a finished sweep: the link angle, the valve reference,
// the words of a fault and the text of the results file.
#include <cmath>
#include <cstdio>

#include "model/core/angles.h"
#include "model/core/model_core.h"

// Reads figures and text off a solved motion table, changing nothing in it and keeping no state
// between calls. The link angle is worked out afresh from the stored pin coordinates. The lead
// offset is returned rather than applied, and the results text subtracts whatever offset its
// caller hands in. Nothing here checks that a position was solved, so entries 0 and 90 must be
// filled before the offset is taken, and 0 to 179 before the text is made.
const char* assembly_fault_text(AssemblyFault fault) noexcept {
  switch (fault) {
    case AssemblyFault::none:
      return "nothing failed";
    case AssemblyFault::connecting_rod:
      return "the connecting rod is too short to reach the line of stroke";
    case AssemblyFault::top_rod:
      return "the top eccentric rod cannot reach the link";
    case AssemblyFault::bottom_rod:
      return "the bottom eccentric rod cannot reach the link";
    case AssemblyFault::pin_spacing:
      return "the pin spacing does not fit the link radius";
    case AssemblyFault::lifting_pin:
      return "the lifting pin does not lie on the link";
    case AssemblyFault::hanger:
      return "the hanger cannot reach the lifting arm";
    case AssemblyFault::slot:
      return "the slot of the link does not reach the line of stroke";
    case AssemblyFault::not_finite:
      return "the dimensions give a value that is not a finite number";
  }
  return "unknown fault";
}

double link_angle_at(const MotionTable& motion, int position) noexcept {
  // Entry 180, the closed cycle, is accepted; an index outside the table gives 0, the same value
  // as an upright link.
  if (position < 0 || position > crank_positions) return 0;
  const auto& x = motion.joint_x[position];
  const auto& y = motion.joint_y[position];
  const double lean = x[top_pin] - x[bottom_pin];
  const double rise = y[top_pin] - y[bottom_pin];
  // atan(lean / rise), a level chord giving a quarter turn.
  if (rise == 0) {
    if (lean == 0) return 0;
    // The sign of a zero rise counts: lean 3 over -0.0 gives -pi/2, the limit of the quotient.
    return std::copysign(pi / 2, lean) * std::copysign(1.0, rise);
  }
  // A plain quotient keeps the result within a quarter turn: lean 1 with rise -1 gives -pi/4,
  // where atan2 would give 3pi/4.
  return std::atan(lean / rise);
}

double equal_lead_offset_of(const MotionTable& motion) noexcept {
  // Valve values 12 and 8 give 10, leaving +2 and -2 at the dead centres.
  return (motion.valve_motion[0] + motion.valve_motion[90]) * 0.5;
}

std::string results_file_text(const char* engine_name, double lifting_arm_angle,
                              const MotionTable& motion, double equal_lead_offset) {
  const char* name = engine_name ? engine_name : "";
  const double arm_deg = degrees_from_radians(lifting_arm_angle);
  // The header's length follows the name and the angle, however large.
  const int header_length =
      std::snprintf(nullptr, 0, "  %s: Lifting arm at %5.1f deg.\n\n", name, arm_deg);
  std::string text(static_cast<size_t>(header_length > 0 ? header_length : 0), '\0');
  // The extra one is for the terminating null, which lands on the string's own terminator.
  std::snprintf(text.data(), text.size() + 1, "  %s: Lifting arm at %5.1f deg.\n\n", name, arm_deg);
  text += "      Crank(deg.)  Piston,       Valve\n";
  char row[160];  // room for two doubles of any size at three decimals
  for (int i = 0; i < crank_positions; ++i) {
    const double valve = motion.valve_motion[i] - equal_lead_offset;
    const int n = std::snprintf(row, sizeof row, "  %10i, %10.3f,  %10.3f\n", 2 * i,
                                motion.piston_motion[i], valve);
    // snprintf returns the length needed, so n of 160 or more means a cut row, formatted again at
    // full size below.
    if (n > 0 && static_cast<size_t>(n) < sizeof row) {
      text.append(row, static_cast<size_t>(n));
    } else {
      std::string wide(static_cast<size_t>(n > 0 ? n : 0), '\0');
      std::snprintf(wide.data(), wide.size() + 1, "  %10i, %10.3f,  %10.3f\n", 2 * i,
                    motion.piston_motion[i], valve);
      text += wide;
    }
  }
  return text;
}
