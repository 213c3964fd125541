// The import's pass over a list against reading it word by word: each word
// of the table that the list holds is found, at the place where the list
// first holds it, on texts of long tokens, zero bytes and every white-space
// byte, with block ends in every place; words that differ only past their
// first 16 bytes, or by a byte the reads mask off, are told apart.
#include "list_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "word_text.h"

namespace {

const size_t BLOCK_SIZES[] = {1, 2, 3, 16, 39, 40, 41, 63, 64, 65, 127, 1000, READ_BLOCK_SIZE};

// The index of each word of the table the list holds, and the number of
// the list's words up to its first place.
typedef std::map<uint32_t, uint64_t> Finds;

// Today's answer: the words of the readable content, each compared as the
// game compares it, as a zero-terminated string.
Finds expected_finds(const std::string &content, const std::vector<std::string> &table_words,
                     uint64_t *words)
{
    Finds finds;
    std::vector<std::string> list = split_words(content.substr(0, content.find('\x1A')));
    for (size_t n = 0; n < list.size(); n++) {
        for (size_t i = 0; i < table_words.size(); i++) {
            if (strcmp(list[n].c_str(), table_words[i].c_str()) == 0)
                finds.emplace((uint32_t)i, n + 1);
        }
    }
    *words = list.size();
    return finds;
}

// The pieces one after the other: built by appending, which g++ 12's
// -Wrestrict does not take for an overlap as it does some sums of strings.
std::string joined(std::initializer_list<std::string> pieces)
{
    std::string text;
    for (const std::string &piece : pieces)
        text += piece;
    return text;
}

// The words in a table, each at its index when they are all different.
WordTable table_of(const std::vector<std::string> &words)
{
    WordTable table;
    word_table_clear(&table);
    bool added;
    for (const std::string &word : words)
        word_table_add(&table, word.data(), word.size(), &added);
    return table;
}

void record_find(void *context, uint32_t index, uint64_t words)
{
    ((Finds *)context)->emplace(index, words);  // the first place only
}

class ListLookupPass : public testing::Test {
protected:
    harness::TempDir folder;

    // Every block size gives today's answer, the count of words and the end
    // of the content.
    void expect_finds(const std::string &content, const std::vector<std::string> &table_words)
    {
        WordTable table = table_of(table_words);
        uint64_t words;
        Finds expected = expected_finds(content, table_words, &words);
        size_t mark = content.find('\x1A');
        folder.write("dic.txt", content);
        DicFile file;
        ASSERT_TRUE(dic_file_open_for_reading(&file, folder.file("dic.txt").c_str()));
        for (size_t block_size : BLOCK_SIZES) {
            SCOPED_TRACE("blocks of " + std::to_string(block_size));
            Finds finds;
            ListLookup lookup;
            ASSERT_TRUE(look_up_list_in_blocks(&file, block_size, table, record_find, nullptr,
                                               &finds, &lookup));
            ASSERT_EQ(finds, expected);
            EXPECT_EQ(lookup.words, words);
            EXPECT_TRUE(lookup.whole);
            EXPECT_EQ(lookup.mark, mark != std::string::npos);
            EXPECT_EQ(lookup.content_end, lookup.mark ? mark : content.size());
        }
        dic_file_close(&file);
    }
};

TEST_F(ListLookupPass, SmallListsAnswerAsWordByWord)
{
    const std::string A16(16, 'A'), A39(39, 'A'), A40(40, 'A');
    struct {
        std::string content;
        std::vector<std::string> words;
    } cases[] = {
        {"PEAR\r\nAPPLE\r\nPEAR\r\n", {"APPLE", "PEAR", "APP", "PPLE", "EAR"}},
        {"APPLE", {"APPLE", "APPL"}},
        {"XAPPLE APPLEX APPLE", {"APPLE", "XAPPLE"}},
        {"PEAR\x1A" "APPLE\r\n", {"APPLE", "PEAR"}},
        {"AP\x1APLE", {"AP", "APPLE"}},
        // The game's copy of a word ends at a zero byte.
        {std::string("AB\0CD EF\0\0 \0GH", 14), {"AB", "EF", "GH", "CD"}},
        // Lengths where the reads of eight bytes end, and too long.
        {joined({A16, " ", A16, "B ", A39, " ", A40, "B"}),
         {A16, joined({A16, "B"}), A39, A40, joined({A16, "C"})}},
        {joined({A39, "B\r\n", A39}), {A39}},
        // The same first 16 bytes, another after them.
        {joined({A16, "BCDEFGHIJ ", A16, "BCDEFGHIK"}),
         {joined({A16, "BCDEFGHIK"}), joined({A16, "BCDEFGHIL"})}},
        {"\xB0\xA1 \xB0\xA2\xB0\xA1", {"\xB0\xA1", "\xB0\xA2", "\xB0\xA2\xB0\xA1"}},
        {"", {"A"}},
        {" \t\r\n\v\f", {"A"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content));
        expect_finds(c.content, c.words);
    }
}

// Random texts, their content cut by a 0x1A now and then; the table holds
// some of their words, some of them as the game reads them (up to a zero
// byte), and their neighbours: one byte more, one less, one changed.
TEST_F(ListLookupPass, RandomListsAnswerAsWordByWord)
{
    std::mt19937 gen(22);
    for (int round = 0; round < 60; round++) {
        std::string content = random_word_text(gen, 400);
        for (char &c : content) {
            if (c == '\x1A' && gen() % 8 != 0)
                c = '\x1B';
        }
        std::vector<std::string> list = split_words(content);
        std::vector<std::string> table_words;
        for (size_t n = 0; n < list.size(); n += 1 + gen() % 5) {
            std::string word = list[n].c_str();
            if (word.empty())
                continue;
            table_words.push_back(word);
            if (gen() % 4 == 0)
                table_words.push_back(joined({word, "Q"}));
            if (gen() % 4 == 0 && word.size() > 1)
                table_words.push_back(word.substr(0, word.size() - 1));
            if (gen() % 4 == 0)
                table_words.push_back(joined({word.substr(0, word.size() - 1), "Q"}));
        }
        // Each once, so that each is at its index in the table.
        std::sort(table_words.begin(), table_words.end());
        table_words.erase(std::unique(table_words.begin(), table_words.end()), table_words.end());
        std::shuffle(table_words.begin(), table_words.end(), gen);
        SCOPED_TRACE("round " + std::to_string(round));
        expect_finds(content, table_words);
    }
}

// Words found again are passed over by their first two pieces of eight
// bytes: many words that share one of them, each in the list twice.
TEST_F(ListLookupPass, WordsAlikeButForOnePiece)
{
    std::vector<std::string> table_words;
    for (char a = 'A'; a <= 'Z'; a++) {
        for (char b = 'A'; b <= 'Z'; b++) {
            table_words.push_back(joined({"ABCDEFGH", std::string{a, b}}));
            table_words.push_back(joined({std::string{a, b}, "CDEFGHIJKLMNOP"}));
        }
    }
    std::string content;
    for (int twice = 0; twice < 2; twice++) {
        for (const std::string &word : table_words)
            content += joined({word, "\r\n"});
    }
    expect_finds(content, table_words);
}

// Words found before are known again by their first 16 bytes only when
// those are all of them: longer words alike in their first 16 bytes, some
// sharing a slot, are each looked up.
TEST_F(ListLookupPass, LongerWordsAlikeInTheirFirstSixteenBytes)
{
    std::vector<std::string> table_words;
    for (char a = 'A'; a <= 'Z'; a++) {
        for (char b = 'A'; b <= 'Z'; b++)
            table_words.push_back(joined({"ABCDEFGHIJKLMNOP", std::string{a, b}, "QRST"}));
    }
    std::string content;
    for (const std::string &word : table_words)
        content += joined({word, "\r\n"});
    expect_finds(content, table_words);
}

// A list that holds every word of the table stops at the end of the block
// where the last one was found, when it is asked to.
TEST_F(ListLookupPass, StopsWhenToldItHasEnough)
{
    std::string content;
    for (int i = 0; i < 2000; i++)
        content += joined({"W", std::to_string(i), "\r\n"});
    folder.write("dic.txt", content);
    std::vector<std::string> table_words = {"W5", "W7"};
    WordTable table = table_of(table_words);
    DicFile file;
    ASSERT_TRUE(dic_file_open_for_reading(&file, folder.file("dic.txt").c_str()));
    Finds finds;
    ListLookup lookup;
    ASSERT_TRUE(look_up_list_in_blocks(
        &file, 64, table, record_find, [](void *context) { return ((Finds *)context)->size() == 2; },
        &finds, &lookup));
    dic_file_close(&file);
    EXPECT_EQ(finds, (Finds{{0, 6}, {1, 8}}));
    EXPECT_FALSE(lookup.whole);
    EXPECT_LT(lookup.words, 30u);
}

// The hash read in whole pieces of eight, the bytes past the word masked
// off, is the hash of the word alone, whatever follows it.
TEST(ListLookupHash, WholePiecesHashAsTheWordAlone)
{
    unsigned char bytes[WORD_SIZE + 16];
    for (size_t length = 0; length < WORD_SIZE; length++) {
        for (int after : {0x00, 0x20, 0xFF}) {
            memset(bytes, after, sizeof bytes);
            for (size_t i = 0; i < length; i++)
                bytes[i] = (unsigned char)('A' + i);
            EXPECT_EQ(candidate_hash_padded(bytes, length),
                      candidate_hash((const char *)bytes, length))
                << length << " bytes, then " << after;
        }
    }
}

}  // namespace
