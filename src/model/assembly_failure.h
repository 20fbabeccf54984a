// How the program gives up on a gear: the message naming what failed on
// the console's error stream, one key so the user can read it over the
// graphics screen, status 1 (end_after_stderr_text_and_key of
// platform/program_end.h). Nothing stored is touched. What failed is the
// model core's AssemblyFault.
#pragma once

#include "model/core/model_core.h"

// "The gear cannot be assembled at crank angle N deg: <what failed>".
[[noreturn]] void fail_assembly_at_crank(int crank_angle_deg, AssemblyFault fault);
// "The gear cannot be assembled at mid-gear: <what failed>".
[[noreturn]] void fail_assembly_at_mid_gear(AssemblyFault fault);
