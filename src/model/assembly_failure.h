// How the program gives up on a gear. A failure is written on the console's
// error stream, the program waits for one key so the user can read it over
// the graphics screen, and ends with status 1. Nothing stored is touched.
// What failed is the model core's AssemblyFault.
#pragma once

#include "model/core/model_core.h"

// "The gear cannot be assembled at crank angle N deg: <what failed>".
[[noreturn]] void fail_assembly_at_crank(int crank_angle_deg, AssemblyFault fault);
// "The gear cannot be assembled at mid-gear: <what failed>".
[[noreturn]] void fail_assembly_at_mid_gear(AssemblyFault fault);

// Writes the lines (each complete with its line ends) on the error stream,
// waits for one key and ends the program with status 1.
[[noreturn]] void fail_after_key(const char* first, const char* second = nullptr);
