#include "model/assembly_failure.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"

namespace {
constexpr const char* press_any_key = "Press any key\n\n";
}

const char* assembly_fault_text(AssemblyFault fault) {
  switch (fault) {
    case AssemblyFault::none: return "nothing failed";
    case AssemblyFault::connecting_rod:
      return "the connecting rod is too short to reach the line of stroke";
    case AssemblyFault::top_rod: return "the top eccentric rod cannot reach the link";
    case AssemblyFault::bottom_rod: return "the bottom eccentric rod cannot reach the link";
    case AssemblyFault::pin_spacing: return "the pin spacing does not fit the link radius";
    case AssemblyFault::lifting_pin: return "the lifting pin does not lie on the link";
    case AssemblyFault::hanger: return "the hanger cannot reach the lifting arm";
    case AssemblyFault::slot: return "the slot of the link does not reach the line of stroke";
    case AssemblyFault::not_finite: return "the dimensions give a value that is not a finite number";
  }
  return "unknown fault";
}

void fail_after_key(const char* first, const char* second) {
  console_error_printf("%s", first);
  if (second != nullptr) console_error_printf("%s", second);
  getch();
  end_program(1);
}

void fail_assembly_at_crank(int crank_angle_deg, AssemblyFault fault) {
  console_error_printf("The gear cannot be assembled at crank angle %d deg: %s\n", crank_angle_deg,
                       assembly_fault_text(fault));
  fail_after_key(press_any_key);
}

void fail_assembly_at_mid_gear(AssemblyFault fault) {
  console_error_printf("The gear cannot be assembled at mid-gear: %s\n",
                       assembly_fault_text(fault));
  fail_after_key(press_any_key);
}
