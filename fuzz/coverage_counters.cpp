// Built without coverage: in a file the coverage pass works on, these two
// names clash with its own and it renames its, losing every counter.
#include "coverage_counters.h"

// Set by the linker around the section of the counters.
extern "C" uint8_t __start___sancov_cntrs[];
extern "C" uint8_t __stop___sancov_cntrs[];

uint8_t *coverage_counters()
{
    return __start___sancov_cntrs;
}

size_t coverage_counter_count()
{
    return (size_t)(__stop___sancov_cntrs - __start___sancov_cntrs);
}
