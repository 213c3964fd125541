// The check's sort of word hashes: the order std::sort gives, for keys
// spread evenly, keys crowded into a few buckets, and repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "radix_sort.h"

namespace {

struct SortCase {
    const char *name;
    size_t count;
    uint64_t spread_mask;  // the bits a key may have
    uint64_t distinct;     // 0: any
};

void PrintTo(const SortCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListToolRadixSort : public testing::TestWithParam<SortCase> {};

TEST_P(ListToolRadixSort, SortsAsStdSort)
{
    const SortCase &c = GetParam();
    std::mt19937_64 gen(7);
    std::vector<uint64_t> keys(c.count);
    for (uint64_t &key : keys)
        key = (c.distinct ? gen() % c.distinct * 0x9E3779B97F4A7C15u : gen()) & c.spread_mask;
    std::vector<uint64_t> expected = keys;
    std::sort(expected.begin(), expected.end());
    radix_sort(keys.data(), keys.size());
    EXPECT_EQ(keys, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListToolRadixSort,
    testing::Values(SortCase{"Empty", 0, ~0ull, 0}, SortCase{"One", 1, ~0ull, 0},
                    SortCase{"FewerThanABucket", 50, ~0ull, 0},
                    SortCase{"Spread", 300000, ~0ull, 0},
                    // All in one top byte, then in one second byte: every level.
                    SortCase{"OneTopByte", 100000, 0x00FFFFFFFFFFFFFFull, 0},
                    SortCase{"LowBytesOnly", 100000, 0x000000000000FFFFull, 0},
                    SortCase{"ManyRepeats", 200000, ~0ull, 1000}));

}  // namespace
