/*
 * Formats the two fatal assembly messages and hands each to the same exit call, with status 1.
 */
#include "model/assembly_failure.h"

#include "platform/key_endings.h"
#include "platform/program_end.h"

namespace {
// Fills the last %s of both formats, so the prompt follows the fault text.
constexpr const char* press_any_key = "Press any key\n\n";
}

void fail_assembly_at_crank(int crank_angle_deg, AssemblyFault fault) {
  end_after_stderr_text_and_key(1, "The gear cannot be assembled at crank angle %d deg: %s\n%s",
                                crank_angle_deg, assembly_fault_text(fault), press_any_key);
}

void fail_assembly_at_mid_gear(AssemblyFault fault) {
  end_after_stderr_text_and_key(1, "The gear cannot be assembled at mid-gear: %s\n%s",
                                assembly_fault_text(fault), press_any_key);
}
