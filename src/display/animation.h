// The gear turning on the screen one crank position per key; M or m leaves.
#pragma once

#include "engine/records/engine_record.h"

void run_animation(const EngineRecord& engine);
