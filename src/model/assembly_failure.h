// How the model gives up. A failure is written on the console's error
// stream, the program waits for one key so the user can read it over the
// graphics screen, and ends with status 1. Nothing stored is touched.
#pragma once

#include <cstdint>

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

// The words that name the fault in the messages.
const char* assembly_fault_text(AssemblyFault fault);

// "The gear cannot be assembled at crank angle N deg: <what failed>".
[[noreturn]] void fail_assembly_at_crank(int crank_angle_deg, AssemblyFault fault);
// "The gear cannot be assembled at mid-gear: <what failed>".
[[noreturn]] void fail_assembly_at_mid_gear(AssemblyFault fault);

// Writes the lines (each complete with its line ends) on the error stream,
// waits for one key and ends the program with status 1.
[[noreturn]] void fail_after_key(const char* first, const char* second = nullptr);
