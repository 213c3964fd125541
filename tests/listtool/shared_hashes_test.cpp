// The check's count of repeated hashes: in every bucket, however many
// buckets, and each repeated hash given once, ascending.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "shared_hashes.h"

namespace {

struct RepeatCase {
    const char *name;
    uint64_t size;  // of the file, which sets the buckets
    size_t count;
    uint64_t distinct;  // the hashes drawn from: 0 for any
    uint64_t mask;      // the bits a hash may have
};

void PrintTo(const RepeatCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListToolSharedHashes : public testing::TestWithParam<RepeatCase> {};

TEST_P(ListToolSharedHashes, CountsAsAMapDoes)
{
    const RepeatCase &c = GetParam();
    std::mt19937_64 gen(11);
    SharedHashes hashes;
    ASSERT_TRUE(shared_hashes_init(&hashes, c.size));
    std::map<uint64_t, int> seen;
    uint64_t expected_repeats = 0;
    for (size_t i = 0; i < c.count; i++) {
        uint64_t hash = (c.distinct ? gen() % c.distinct * 0x9E3779B97F4A7C15u : gen()) & c.mask;
        ASSERT_TRUE(shared_hashes_add(&hashes, hash));
        if (seen[shared_hashes_key(hashes, hash)]++ > 0)
            expected_repeats++;
    }
    std::vector<uint64_t> expected;
    for (const auto &[key, times] : seen)
        if (times > 1)
            expected.push_back(key);
    std::vector<uint64_t> repeated;
    EXPECT_EQ(shared_hashes_repeats(&hashes, &repeated), expected_repeats);
    EXPECT_EQ(repeated, expected);
    shared_hashes_free(&hashes);  // again: harmless
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListToolSharedHashes,
    testing::Values(RepeatCase{"Empty", 0, 0, 0, ~0ull},
                    RepeatCase{"OneBucket", 100, 40, 10, ~0ull},
                    RepeatCase{"ManyBucketsNoRepeats", 10000000, 200000, 0, ~0ull},
                    RepeatCase{"ManyBucketsManyRepeats", 10000000, 300000, 50000, ~0ull},
                    // All in one bucket of many: its chunks chained, its table large.
                    RepeatCase{"AllInOneBucket", 10000000, 100000, 20000, 0x000FFFFFFFFFFFFFull},
                    // Hashes that differ only in the lowest bit are one key.
                    RepeatCase{"LowestBitOnly", 1000000, 1000, 0, 1},
                    // Alike in their low 56 bits, told apart by the bits of the bucket.
                    RepeatCase{"OnlyTheFirstBitsDiffer", 10000000, 20000, 0, 0xFF00000000000003ull}),
    [](const testing::TestParamInfo<RepeatCase> &info) { return std::string(info.param.name); });

// The room is what the file's size allows: a word a byte and a space.
TEST(ListToolSharedHashesRoom, FullWhenTheFileHoldsMoreWordsThanItsSizeAllows)
{
    SharedHashes hashes;
    ASSERT_TRUE(shared_hashes_init(&hashes, 0));
    size_t kept = 0;
    while (kept < 100000 && shared_hashes_add(&hashes, kept * 0x9E3779B97F4A7C15u))
        kept++;
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 100000u);
    shared_hashes_free(&hashes);
}

}  // namespace
