// The lookup by searching against word-by-word comparison, on texts full
// of long tokens, zero bytes, 0x1A and every white-space byte, with block
// ends in every place.
#include "word_find.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "word_reader.h"
#include "word_text.h"

namespace {

// Today's answer: the words of the readable content, each compared as a
// zero-terminated string.
bool holds(const std::string &content, const std::string &word)
{
    for (const std::string &w : split_words(content.substr(0, content.find('\x1A'))))
        if (strcmp(w.c_str(), word.c_str()) == 0)
            return true;
    return false;
}

const size_t BLOCK_SIZES[] = {1, 2, 3, 16, 39, 40, 41, 63, 64, 65, 1000, READ_BLOCK_SIZE};

class WordFind : public testing::Test {
protected:
    harness::TempDir folder;

    // Every block size gives today's answer, and the end of the content.
    void expect_lookups(const std::string &content, const std::vector<std::string> &words)
    {
        folder.write("dic.txt", content);
        DicFile file;
        ASSERT_TRUE(dic_file_open_for_reading(&file, folder.file("dic.txt").c_str()));
        size_t mark = content.find('\x1A');
        for (const std::string &word : words) {
            bool expected = holds(content, word);
            for (size_t block_size : BLOCK_SIZES) {
                LookupEnd end{};
                Lookup found = find_word_in_blocks(&file, word.c_str(), block_size, &end);
                ASSERT_EQ(found, expected ? Lookup::present : Lookup::absent)
                    << "word of " << word.size() << " bytes, blocks of " << block_size;
                if (!expected) {
                    EXPECT_EQ(end.mark, mark != std::string::npos);
                    EXPECT_EQ(end.content_end, end.mark ? mark : content.size());
                }
            }
        }
        LookupEnd end{};
        ASSERT_TRUE(find_content_end(&file, &end));
        EXPECT_EQ(end.content_end, mark == std::string::npos ? content.size() : mark);
        dic_file_close(&file);
    }
};

TEST_F(WordFind, SmallListsAnswerAsWordByWord)
{
    const std::string A39(39, 'A'), A40(40, 'A');
    struct {
        std::string content;
        std::vector<std::string> words;
    } cases[] = {
        {"PEAR\r\nAPPLE\r\n", {"APPLE", "PEAR", "APP", "PPLE", "EAR", "", "APPLE\r\n"}},
        {"APPLE", {"APPLE", "APPL"}},
        {"XAPPLE APPLEX APPLE", {"APPLE"}},
        {"APPLE\x1A", {"APPLE"}},
        {"PEAR\x1A" "APPLE\r\n", {"APPLE", "PEAR"}},
        {"AP\x1APLE", {"AP", "APPLE"}},
        {A39 + " " + A40 + "B", {A39, A40, A40 + "B", std::string(38, 'A')}},
        {A40 + "\r\n", {A39, A40}},
        // Bytes after a zero byte do not count, but still make the word long.
        {std::string("APPLE\0XYZ\r\n", 11), {"APPLE", "APPLEX"}},
        {std::string("APPLE\0", 6) + std::string(34, 'Z'), {"APPLE"}},
        {std::string("APPLE\0", 6) + std::string(33, 'Z') + " ", {"APPLE"}},
        {std::string("\0PEAR ", 6), {"", "PEAR"}},
        {"", {"", "APPLE"}},
        {"   \r\n\t", {"", " "}},
        {"\xB0\xA1\xB0\xA2 \xB0\xA1", {"\xB0\xA1", "\xB0\xA2", "\xB0\xA1\xB0\xA2"}},
        {"ICE CREAM\r\n", {"ICE CREAM", "ICE", "CREAM"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content));
        expect_lookups(c.content, c.words);
    }
}

// A run of 40 bytes whose first 39 end exactly at a block's end: those 39
// are no word of the list, as the next block shows.
TEST_F(WordFind, RunGoingOnPastABlockEnd)
{
    const std::string A39(39, 'A');
    for (size_t block_size : BLOCK_SIZES) {
        for (size_t blocks = 1; blocks <= 3; blocks++) {
            if (blocks * block_size < 40 || (block_size == READ_BLOCK_SIZE && blocks > 1))
                continue;
            std::string content = std::string(blocks * block_size - 39, ' ') + A39 + "B\r\n";
            folder.write("dic.txt", content);
            DicFile file;
            ASSERT_TRUE(dic_file_open_for_reading(&file, folder.file("dic.txt").c_str()));
            LookupEnd end{};
            EXPECT_EQ(find_word_in_blocks(&file, A39.c_str(), block_size, &end), Lookup::absent)
                << "blocks of " << block_size << ", the run at " << content.size() - 42;
            dic_file_close(&file);
        }
    }
}

TEST_F(WordFind, RandomListsAnswerAsWordByWord)
{
    std::mt19937 gen(14);
    for (int round = 0; round < 12; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string content = random_word_text(gen, 60);
        // Its tokens, their parts, and tokens cut at a zero byte.
        std::set<std::string> words;
        for (const std::string &w : split_words(content)) {
            words.insert(w);
            words.insert(w.substr(0, w.size() / 2));
            words.insert(w.substr(w.size() / 2));
            words.insert(w.c_str());
        }
        std::string long_token;
        for (char c : content)
            long_token = (c == ' ' || (c >= '\t' && c <= '\r')) ? "" : long_token + c;
        words.insert(long_token.substr(0, 39));
        expect_lookups(content, std::vector<std::string>(words.begin(), words.end()));
    }
}

TEST(WordFindFile, FailedReadIsNoAnswer)
{
    // A folder opened as a file: reading it fails.
    DicFile file{};
    harness::TempDir folder;
    int fd = open(folder.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    file.handle = fd;
    LookupEnd end;
    EXPECT_EQ(find_word(&file, "APPLE", &end), Lookup::unreadable);
    EXPECT_FALSE(find_content_end(&file, &end));
    dic_file_close(&file);
}

}  // namespace
