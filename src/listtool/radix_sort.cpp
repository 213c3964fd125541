#include "radix_sort.h"

#include <algorithm>

// Below this a bucket is sorted by comparison.
static const size_t SMALL = 64;

// One pass by the byte at shift, the buckets swapped into place (American
// flag sort), then each bucket by the next byte.  Hashes are even, so two
// levels leave buckets of a few hundred keys even for a hundred million.
static void sort_by_byte(uint64_t *keys, size_t count, int shift)
{
    if (count <= SMALL || shift < 0) {
        std::sort(keys, keys + count);
        return;
    }
    size_t start[257] = {};
    for (size_t i = 0; i < count; i++)
        start[((keys[i] >> shift) & 0xFF) + 1]++;
    for (int b = 0; b < 256; b++)
        start[b + 1] += start[b];
    size_t next[256];
    std::copy(start, start + 256, next);
    for (int b = 0; b < 256; b++) {
        while (next[b] < start[b + 1]) {
            uint64_t key = keys[next[b]];
            unsigned to = (unsigned)((key >> shift) & 0xFF);
            while (to != (unsigned)b) {
                std::swap(key, keys[next[to]++]);
                to = (unsigned)((key >> shift) & 0xFF);
            }
            keys[next[b]++] = key;
        }
    }
    for (int b = 0; b < 256; b++) {
        size_t size = start[b + 1] - start[b];
        if (size > SMALL && shift >= 48)
            sort_by_byte(keys + start[b], size, shift - 8);
        else if (size > 1)
            std::sort(keys + start[b], keys + start[b + 1]);
    }
}

void radix_sort(uint64_t *keys, size_t count)
{
    sort_by_byte(keys, count, 56);
}
