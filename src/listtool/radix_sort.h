// Sorting the check's word hashes in place: 8-byte keys, evenly spread.
#pragma once

#include <cstddef>
#include <cstdint>

// Sorts keys[0..count) ascending, in place: no memory in proportion to count.
void radix_sort(uint64_t *keys, size_t count);
