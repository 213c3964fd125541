// The import's table of candidate words: every word added once at its
// index, found there by a pass over a list, no stranger found, however the
// hashes fall.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "harness.h"
#include "list_lookup.h"
#include "word_table.h"

namespace {

// Appended: g++ 12 warns falsely of "W" + a temporary string.
std::string word_of(int i)
{
    std::string word = "W";
    word += std::to_string(i);
    return word;
}

// Each word's index, as the import's pass over a list hands them on.
std::map<uint32_t, std::string> found_in_list(const WordTable &table, const std::string &list)
{
    harness::TempDir folder;
    folder.write("dic.txt", list);
    DicFile file;
    EXPECT_TRUE(dic_file_open_for_reading(&file, folder.file("dic.txt").c_str()));
    struct Found {
        const WordTable *table;
        std::map<uint32_t, std::string> words;
    } found = {&table, {}};
    auto record = [](void *context, uint32_t i, uint64_t) {
        Found *found = (Found *)context;
        const char *word = word_table_word(*found->table, i);
        found->words[i] = std::string(word, word_table_line_length(*found->table, i) - 2);
    };
    ListLookup lookup;
    EXPECT_TRUE(look_up_list(&file, table, record, nullptr, &found, &lookup));
    dic_file_close(&file);
    return found.words;
}

TEST(ListToolWordTable, FindsEachWordAtItsIndexAndNoStranger)
{
    std::vector<std::string> words;
    for (int i = 0; i < 5000; i++)
        words.push_back(word_of(i));
    words.push_back(std::string("\xB0\xA1", 2));
    WordTable table;
    word_table_clear(&table);
    bool added;
    for (size_t i = 0; i < words.size(); i++) {
        ASSERT_EQ(word_table_add(&table, words[i].data(), words[i].size(), &added), i);
        ASSERT_TRUE(added) << words[i];
    }
    // Added again, a word is known at its index.
    for (size_t i = 0; i < words.size(); i++) {
        ASSERT_EQ(word_table_add(&table, words[i].data(), words[i].size(), &added), i);
        ASSERT_FALSE(added) << words[i];
    }
    ASSERT_EQ(word_table_size(table), words.size());

    std::string list;
    for (const std::string &word : words)
        list += word + "\r\n";
    std::map<uint32_t, std::string> found = found_in_list(table, list);
    ASSERT_EQ(found.size(), words.size());
    for (const auto &[i, word] : found)
        ASSERT_EQ(word, words[i]);
    // A prefix or an extension of a word is another word.
    std::string strangers = "W W10x \xB0";
    for (int i = 5000; i < 10000; i++)
        strangers.append(" ").append(word_of(i));  // not " " + ...: g++ 12's false -Wrestrict
    EXPECT_TRUE(found_in_list(table, strangers).empty());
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
    WordTable table;
    word_table_clear(&table);
    EXPECT_TRUE(found_in_list(table, "CAT C A T\r\n").empty());
}

}  // namespace
