// The import's table of candidate words: every word found at its index,
// no stranger found, however the hashes fall.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "word_table.h"

namespace {

// Appended: g++ 12 warns falsely of "W" + a temporary string.
std::string word_of(int i)
{
    std::string word = "W";
    word += std::to_string(i);
    return word;
}

TEST(ListToolWordTable, FindsEachWordAndNoStranger)
{
    std::vector<std::string> words;
    for (int i = 0; i < 5000; i++)
        words.push_back(word_of(i));
    words.push_back(std::string("\xB0\xA1", 2));
    WordTable table;
    word_table_build(&table, &words);
    for (size_t i = 0; i < words.size(); i++)
        ASSERT_EQ(word_table_find(table, words[i].data(), words[i].size()), (long)i) << words[i];
    for (int i = 5000; i < 10000; i++) {
        std::string stranger = word_of(i);
        ASSERT_EQ(word_table_find(table, stranger.data(), stranger.size()), -1) << stranger;
    }
    // A prefix or an extension of a word is another word.
    EXPECT_EQ(word_table_find(table, "W1", 1), -1);
    EXPECT_EQ(word_table_find(table, "W10x", 4), -1);
    EXPECT_EQ(word_table_find(table, "\xB0", 1), -1);
}

// Words that differ only in low bytes, zero bytes and their length, each
// hashed apart from the others.
void expect_short_and_zero_ended_apart(uint64_t (*hash)(const char *, size_t))
{
    const char bytes[] = {0, 1, 2, 3, 'A'};
    std::vector<std::string> words;
    for (char a : bytes) {
        words.push_back(std::string(1, a));
        for (char b : bytes) {
            words.push_back(std::string(1, a) + b);
            for (char c : bytes)
                words.push_back(std::string(1, a) + b + c);
        }
    }
    for (size_t zeros = 1; zeros <= 9; zeros++)
        words.push_back("ABCDEFGH" + std::string(zeros, '\0'));
    std::map<uint64_t, std::string> hashes;
    for (const std::string &word : words) {
        auto [at, added] = hashes.emplace(hash(word.data(), word.size()), word);
        EXPECT_TRUE(added) << testing::PrintToString(word) << " and "
                           << testing::PrintToString(at->second);
    }
}

// The check counts repeats by their hashes: such words must hash apart.
// 03 and 00 00 once hashed alike.
TEST(ListToolWordHash, ShortWordsAndZeroEndsHashApart)
{
    expect_short_and_zero_ended_apart(word_hash);
}

// The import's hash of a candidate likewise: a hash shared costs a look
// at the candidates' bytes.  03 and 00 00 once hashed alike there too.
TEST(ListToolWordHash, CandidatesShortAndZeroEndedHashApart)
{
    expect_short_and_zero_ended_apart(candidate_hash);
}

TEST(ListToolWordTable, EmptyFindsNothing)
{
    std::vector<std::string> words;
    WordTable table;
    word_table_build(&table, &words);
    EXPECT_EQ(word_table_find(table, "CAT", 3), -1);
}

}  // namespace
