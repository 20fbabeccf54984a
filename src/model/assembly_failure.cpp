#include "model/assembly_failure.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"

namespace {
constexpr const char* press_any_key = "Press any key\n\n";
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
