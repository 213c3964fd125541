// fix and remove as streams: the model's bytes and counts whatever the
// size of the blocks the list is read in, so that every word, CR LF and
// 0x1A that a block boundary splits comes out as it would whole.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "list_edits.h"
#include "rewrite_model.h"

using namespace rewrite_model;

namespace {

const size_t BLOCK_SIZES[] = {1, 2, 3, 5, 7, 16, 63, 64, 65, 129, READ_BLOCK_SIZE};

// Lists of the bytes that matter: words, a-z, CR and LF apart, 0x1A,
// signatures, CP949 and bytes that are none, control bytes.
std::string random_list(std::mt19937 &gen)
{
    static const char *const PIECES[] = {
        "PEAR", "pear", "KIWI", " ", "\r", "\n", "\r\n", "\t", "\x1A", "\xEF\xBB\xBF",
        "\xB0\xA1", "\xB0\x61", "\xFF\xFE", "\x01", "\x7F", "A",
        "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"};
    std::string list;
    size_t pieces = gen() % 60;
    for (size_t i = 0; i < pieces; i++)
        list += PIECES[gen() % (sizeof PIECES / sizeof *PIECES)];
    return list;
}

TEST(ListToolEditStream, FixIsTheModelInAnyBlocks)
{
    std::mt19937 gen(7);
    for (int round = 0; round < 400; round++) {
        std::string list = random_list(gen);
        FixTally expected;
        std::string want = model_fix(list, &expected);
        for (size_t block : BLOCK_SIZES) {
            // The words to compare with in memory, and read again.
            for (size_t kept_bytes : {(size_t)0, (size_t)1 << 20}) {
                FixOptions options;
                options.kept_bytes = kept_bytes;
                FixTally tally;
                ASSERT_EQ(fixed_list(list, &tally, options, block), want)
                    << testing::PrintToString(list) << " in blocks of " << block;
                ASSERT_TRUE(same(tally, expected))
                    << testing::PrintToString(list) << " in blocks of " << block;
                EXPECT_EQ(fix_changes(tally), want != list) << testing::PrintToString(list);
            }
        }
    }
}

// Words whose hashes are shared are told apart by their bytes alone: with
// every word's hash the same, or one of two, fix is still the model,
// the earlier words compared in memory and read again.
uint64_t same_hash(const char *, size_t)
{
    return 0x5555555555555555u;
}

uint64_t length_hash(const char *, size_t length)
{
    return length % 2 ? 0x1234567812345678u : 0x8765432187654321u;
}

TEST(ListToolEditStream, SharedHashesDropNoWord)
{
    std::mt19937 gen(9);
    for (int round = 0; round < 300; round++) {
        std::string list = random_list(gen);
        FixTally expected;
        std::string want = model_fix(list, &expected);
        for (auto hash : {same_hash, length_hash}) {
            for (size_t kept_bytes : {(size_t)0, (size_t)1 << 20}) {
                FixOptions options;
                options.hash = hash;
                options.kept_bytes = kept_bytes;
                FixTally tally;
                ASSERT_EQ(fixed_list(list, &tally, options, 7), want) << testing::PrintToString(list);
                ASSERT_TRUE(same(tally, expected)) << testing::PrintToString(list);
            }
        }
    }
}

TEST(ListToolEditStream, RemoveIsTheModelInAnyBlocks)
{
    std::mt19937 gen(8);
    const std::vector<std::vector<std::string>> word_sets = {
        {"PEAR"}, {"pear", "KIWI"}, {"A", "\xB0\xA1"}, {"NOTTHERE"}};
    for (int round = 0; round < 400; round++) {
        std::string list = random_list(gen);
        for (const std::vector<std::string> &words : word_sets) {
            std::vector<uint64_t> expected;
            std::string want = model_remove(list, words, &expected);
            for (size_t block : BLOCK_SIZES) {
                std::vector<uint64_t> removed;
                ASSERT_EQ(list_without(list, words, &removed, block), want)
                    << testing::PrintToString(list) << " in blocks of " << block;
                ASSERT_EQ(removed, expected);
            }
        }
    }
}

// A duplicate is dropped only when its bytes equal the word kept, however
// far back that stands, and after a word fix kept as it was not.
TEST(ListToolEditStream, DuplicatesFarApartAreFound)
{
    std::string list = "pear\r\n";
    for (int i = 0; i < 30000; i++)
        list.append("W").append(std::to_string(i)).append("\r\n");
    list += "PEAR\r\nW17\r\nW29999\r\n";
    for (size_t kept_bytes : {(size_t)0, (size_t)1 << 20}) {
        FixOptions options;
        options.kept_bytes = kept_bytes;
        FixTally tally;
        std::string fixed = fixed_list(list, &tally, options);
        EXPECT_EQ(tally.duplicates, 3u);
        EXPECT_EQ(tally.upper_cased, 1u);
        EXPECT_EQ(tally.words, 30001u);
        EXPECT_EQ(fixed.substr(0, 6), "PEAR\r\n");
        EXPECT_EQ(fixed.size(), list.size() - 19);
    }
}

// Junk behind a 0x1A goes; words the game can see that fix cannot mend
// stay and are named, unless they are to be dropped.
TEST(ListToolEditStream, UnreadableAndUnmendable)
{
    const std::string junk = "ABC\r\n\x1A\x00\x00\x01\xFF\xFE";
    FixTally tally;
    EXPECT_EQ(fixed_list(std::string(junk.data(), 11), &tally), "ABC\r\n");
    EXPECT_EQ(tally.unreadable_after_end, 1u);
    EXPECT_EQ(tally.end_marks, 1u);

    const std::string list = "\x01\x02\xFF\xFE\x80junk\r\nbaaaaaq\r\nab\xB0\xA1\r\nOK\r\n\x1AKIWI\r\n";
    EXPECT_EQ(fixed_list(list, &tally), "\x01\x02\xFF\xFE\x80junk\r\nBAAAAAQ\r\nab\xB0\xA1\r\nOK\r\nKIWI\r\n");
    EXPECT_EQ(tally.unmendable_kept, 2u);
    ASSERT_EQ(tally.shown.size(), 2u);
    EXPECT_EQ(tally.shown[0].line, 1u);
    EXPECT_TRUE(tally.shown[0].unreadable);
    EXPECT_EQ(tally.shown[1].line, 3u);
    EXPECT_FALSE(tally.shown[1].unreadable);

    FixOptions drop;
    drop.drop_unmendable = true;
    EXPECT_EQ(fixed_list(list, &tally, drop), "BAAAAAQ\r\nOK\r\nKIWI\r\n");
    EXPECT_EQ(tally.unmendable_dropped, 2u);
    EXPECT_EQ(tally.unmendable_kept, 0u);
}

}  // namespace
