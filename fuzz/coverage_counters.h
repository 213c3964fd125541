// The coverage counters of this program, where a forked child can copy
// its own back from.
#pragma once

#include <cstddef>
#include <cstdint>

uint8_t *coverage_counters();
size_t coverage_counter_count();
