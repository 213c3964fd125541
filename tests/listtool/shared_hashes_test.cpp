// The check's pairing of words by hash: each later word of a hash part
// with the first of it, in every bucket; past the limit, the parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shared_hashes.h"

namespace {

const uint64_t SIZE = 1000 * 1000;  // a 1 MB list: several buckets

struct Word {
    uint64_t hash;
    uint64_t offset;
};

// Hashes whose first bits differ land in different buckets.
uint64_t hash_of(uint64_t top, uint64_t low)
{
    return top << 52 | low << 30;
}

std::vector<SharedPair> pairs_of(const std::vector<Word> &words, size_t limit,
                                 std::vector<uint64_t> *parts, bool *paired)
{
    SharedHashes hashes;
    shared_hashes_init(&hashes, SIZE);
    for (const Word &word : words)
        EXPECT_TRUE(shared_hashes_add(&hashes, word.hash, word.offset));
    std::vector<SharedPair> pairs;
    *paired = shared_hashes_pairs(&hashes, &pairs, parts, limit);
    std::sort(pairs.begin(), pairs.end(), [](const SharedPair &a, const SharedPair &b) {
        return a.later < b.later;
    });
    return pairs;
}

TEST(ListToolSharedHashes, PairsEachLaterWordWithTheFirstOfItsHash)
{
    // Three of one hash, two of another in another bucket, strangers
    // between, and a hash that differs only in the bits its offset takes.
    const uint64_t a = hash_of(1, 5), b = hash_of(900, 5), c = hash_of(1, 6);
    std::vector<Word> words = {{a, 0},     {c, 10},          {b, 20}, {a + 1, 30},
                               {b, 40},    {hash_of(2, 5), 50}, {a, 60}, {c + 7, 70}};
    std::vector<uint64_t> parts;
    bool paired;
    std::vector<SharedPair> pairs = pairs_of(words, 100, &parts, &paired);
    EXPECT_TRUE(paired);
    EXPECT_TRUE(parts.empty());
    std::vector<std::pair<uint64_t, uint64_t>> found;
    for (const SharedPair &pair : pairs)
        found.push_back({pair.first, pair.later});
    std::vector<std::pair<uint64_t, uint64_t>> expected = {{0, 30}, {20, 40}, {0, 60}, {10, 70}};
    EXPECT_EQ(found, expected);
}

TEST(ListToolSharedHashes, PastTheLimitGivesEachRepeatedPartOnce)
{
    // Every hash three times, all in one bucket; then one in another.
    std::vector<Word> words;
    uint64_t offset = 0;
    for (int round = 0; round < 3; round++)
        for (uint64_t low = 0; low < 50; low++)
            words.push_back({hash_of(3, low), offset++});
    words.push_back({hash_of(700, 1), offset++});
    words.push_back({hash_of(700, 1), offset++});
    std::vector<uint64_t> parts;
    bool paired;
    std::vector<SharedPair> pairs = pairs_of(words, 60, &parts, &paired);
    EXPECT_FALSE(paired);
    EXPECT_TRUE(pairs.empty());
    ASSERT_EQ(parts.size(), 51u);
    EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end()));
    EXPECT_EQ(std::adjacent_find(parts.begin(), parts.end()), parts.end());
}

TEST(ListToolSharedHashes, AnOffsetPastTwiceTheSizeDoesNotFit)
{
    SharedHashes hashes;
    shared_hashes_init(&hashes, SIZE);
    EXPECT_TRUE(shared_hashes_add(&hashes, 1, 2 * SIZE));
    EXPECT_FALSE(shared_hashes_add(&hashes, 1, 4 * SIZE));
}

}  // namespace
