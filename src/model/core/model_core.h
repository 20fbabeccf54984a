// The model core: the motion of the gear as a pure function of the gear, the
// lifting-arm setting and the direction in which the crank turns.
//
//   SweepInput  --sweep(input, result)-->  SweepResult   (held by the caller)
//   find_mid_gear_angle(gear)           ->  MidGear       (angle or fault)
//   results_file_text(...)              ->  the text of "results.txt"
//
// Where each lives: sweep.cpp (every crank position solved: the arm brought
// to its setting, then the crank turned), with the hanger residual in
// hanger_closure.* and the search along the gear's branch in branch_root.h;
// mid_gear_angle.cpp; motion_text.cpp (the link angle, the valve reference,
// the words of a fault, the results file's text); geometry.* and angles.h
// for the plane and the units.
//
// Promises
// - sweep() reads nothing but its input and writes nothing but its result:
//   no program-wide state, no console, no keyboard, no files, no allocation.
//   Any number of sweeps may run at once on different threads, each with a
//   result of its own. The library links nothing but the standard library,
//   so a key read or a message in here fails to build.
// - A gear that cannot be put together is a value: the result names what
//   failed and the crank angle where it failed. The program's wrappers turn
//   that into the message, the key wait and the status.
// - The solution follows the gear's own assembly, the way the mechanism
//   moves. Position 0 is reached from mid-gear: the link centred (top pin at
//   half the pin spacing above the line of stroke) with the arm at mid-gear,
//   then the arm stepped to its setting in steps of at most 2 degrees, each
//   starting from the last answer. Every later position starts from the
//   answers before it, and a whole turn goes on from position 179 to
//   position 0 again. At every position the hanger residual's slope at the
//   root must have the sign it has at mid-gear on crank position 0: the
//   other root of the residual is a mirror assembly (the hanger turned over)
//   that closes just as exactly, and is never returned. Where the gear locks
//   (the two roots merge, so the hanger cannot reach past that crank angle)
//   the sweep ends with AssemblyFault::hanger at the position at or after
//   the lock. The gear is followed between positions too: where the
//   residual's slope at the root heads for zero (a lock may lie between) the
//   crank is sub-stepped until the lock is found or ruled out, to 0.005
//   degree, so a lock that lets the gear be put together again before the
//   next position still ends the sweep; the arm's way gets the same care. A
//   lock on the arm's way to its setting (or a setting more than a turn from
//   mid-gear) is a hanger fault at crank angle 0; one between position 179
//   and the end of the turn is crank angle 360, all 180 positions solved.
//   Where the root the sweep comes at, in sub-steps too, lies beyond a
//   rod's reach, it ends with that rod's fault.
// - Roots are polished to about 1e-12 of the gear's size, so a result does
//   not depend on where its search began.
// - A SweepResult is some 45 KB: a thread with a small stack keeps its
//   results on the heap. Nothing in it is allocated by sweep().
//
// Model plane: origin at the crank-axle centre, x along the line of stroke
// towards the crosshead and the link, y upwards; lengths in the unit of the
// dimensions; angles in radians unless a name says degrees.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/core/gear_model.h"

constexpr int crank_positions = 180;  // 2 degrees apart; entry 180 repeats 0
constexpr int joint_count = 15;

enum Joint : int {
  axle = 0,
  top_ecc = 1,
  bottom_ecc = 2,
  top_pin = 3,
  bottom_pin = 4,
  lifting_pin = 5,
  arm_pin = 6,
  link_centre = 7,
  lift_line_centre = 8,
  lift_line_mid = 9,
  die = 10,
  weighshaft = 11,
  unused_joint = 12,  // never written or read
  crank_pin = 13,
  crosshead = 14,
};

// Position i is the crank turned by 2i degrees in the sense of the direction.
struct MotionTable {
  std::array<double, crank_positions + 1> valve_motion{};
  std::array<double, crank_positions + 1> piston_motion{};
  std::array<std::array<double, joint_count>, crank_positions + 1> joint_x{};
  std::array<std::array<double, joint_count>, crank_positions + 1> joint_y{};
};

// What stopped the gear from being put together.
enum class AssemblyFault : int16_t {
  none = 0,
  connecting_rod,  // the rod cannot reach from the crank pin to the line of stroke
  top_rod,         // the top eccentric rod cannot reach the height of its pin
  bottom_rod,      // the bottom eccentric rod cannot reach the link
  pin_spacing,     // the pin spacing does not fit the link radius
  lifting_pin,     // the lifting pin's offset puts it off the link
  hanger,          // the hanger cannot close between the arm pin and the link
  slot,            // the slot of the link does not cross the line of stroke
  not_finite,      // a value that is not a finite number arose
};

// The words that name the fault in the messages, e.g. "the hanger cannot
// reach the lifting arm".
const char* assembly_fault_text(AssemblyFault fault) noexcept;

// One sweep's question.
struct SweepInput {
  GearModel gear;                // as stored; rocker type 0 is read as 1, ratio 1.0
  double mid_gear_angle = 0;     // arm from the horizontal at mid-gear, positive downwards
  double lifting_arm_angle = 0;  // arm setting from mid-gear, positive downwards
  int16_t direction = 1;         // +1 or -1: position i is at direction * 2i degrees
  // How many positions to solve, 0 up: 1 for the die deflection alone, 180
  // for the whole turn. Values are held to 1..180.
  int16_t positions = crank_positions;
};

// The way the crank turns at a lifting-arm setting (radians from mid-gear,
// positive downwards), as the program chooses it wherever it sweeps: -1
// with the arm raised above mid-gear (a negative setting), +1 at mid-gear
// itself and below it.
constexpr int16_t crank_direction_for_setting(double lifting_arm_angle) noexcept {
  return lifting_arm_angle < 0 ? -1 : 1;
}

struct SweepFailure {
  AssemblyFault fault = AssemblyFault::none;
  // 2 x the position that failed; 0 also for a failure on the way to
  // position 0, 360 for one on the way from position 179 back to it.
  int crank_angle_deg = 0;
};

// One sweep's answer. On success positions 0 .. positions-1 are solved; a
// whole turn (180 positions) also gets entry 180 as a copy of entry 0, the
// cycle closed. On failure positions 0 .. solved_positions-1 are solved and
// the rest of the table (entry 180 too) is unspecified. Joint 12 is never
// written.
struct SweepResult {
  MotionTable motion;         // valve unshifted: no valve reference applied
  GearModel gear;             // the input's, rocker type 0 made 1 with ratio 1.0
  double link_angle_min = 0;  // radians, over the solved positions and 0
  double link_angle_max = 0;  // radians, over the solved positions and 0
  double die_deflection = 0;  // at position 0, once solved
  int16_t solved_positions = 0;
  SweepFailure failure;          // fault none: the sweep succeeded
  int residual_evaluations = 0;  // how hard the search worked, all steps included

  bool ok() const noexcept { return failure.fault == AssemblyFault::none; }
};

// Solves the gear as SweepInput asks and fills result. Returns result.ok().
bool sweep(const SweepInput& input, SweepResult& result) noexcept;

struct MidGear {
  double angle = 0;  // arm from the horizontal, radians, positive downwards
  AssemblyFault fault = AssemblyFault::none;  // hanger: cannot reach the arm; not_finite
};

// The lifting-arm angle at which the lifting pin stands where the centred
// link puts it (its centre of curvature on the axle, its middle radius on
// the line of stroke), with the arm on the link's side of the weighshaft.
MidGear find_mid_gear_angle(const GearModel& gear) noexcept;

// The link angle at position i: the chord from the bottom to the top pin
// from the vertical, positive clockwise (the top pin farther along +x).
double link_angle_at(const MotionTable& motion, int position) noexcept;

// The valve reference for equal leads: mean of the valve at the two dead
// centres (positions 0 and 90) of an unshifted table.
double equal_lead_offset_of(const MotionTable& motion) noexcept;

// The text of "results.txt": header with the engine's name and the setting
// in degrees from mid-gear, the column heading, and the 180 rows of crank
// angle, piston and valve - equal_lead_offset, each ending in '\n'.
std::string results_file_text(const char* engine_name, double lifting_arm_angle,
                              const MotionTable& motion, double equal_lead_offset);
