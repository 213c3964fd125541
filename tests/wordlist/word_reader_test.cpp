// The reader on small files: every block size, every scanner.
#include "word_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>


#include "harness.h"
#include "word_text.h"

struct ListCase {
    const char *name;
    std::string content;
    std::vector<std::string> words;
};

static std::string repeat(char c, size_t n)
{
    return std::string(n, c);
}

// In the last case ABC ends the first block and DEFG opens the second. The 40 bytes of L start 24
// bytes before the end of the second block, so 24 of them lie in it and 16 in the third. Neither
// part is too long by itself; only the length carried over the block end shows that the token must
// be dropped.
static std::vector<ListCase> list_cases()
{
    // A word over the end of the first block, and a too-long one over the
    // end of the second.
    std::string straddling = repeat(' ', READ_BLOCK_SIZE - 3) + "ABCDEFG\r\n" +
                             repeat('\n', READ_BLOCK_SIZE - 30) + repeat('L', 40) + " " +
                             repeat('M', 39);
    // The bytes 0xA0, 0x89 and 0x8D would be a space, a tab and a carriage return without their
    // top bit, so a scanner that loses that bit would split words there. The bytes EF BB BF get no
    // special treatment and stay part of their word.
    return {
        {"CR LF", "ONE\r\nTWO\r\nTHREE\r\n", {"ONE", "TWO", "THREE"}},
        {"bare LF", "ONE\nTWO\nTHREE\n", {"ONE", "TWO", "THREE"}},
        {"blanks, tabs, no last line end",
         "  ONE\tTWO \t THREE\v\fFOUR\rFIVE",
         {"ONE", "TWO", "THREE", "FOUR", "FIVE"}},
        {"empty lines", "\r\n\r\nONE\r\n\r\n\r\nTWO\r\n\r\n", {"ONE", "TWO"}},
        {"empty", "", {}},
        {"only white space", " \t\r\n\v\f\r\n", {}},
        {"0x1A first", "\x1A" "ONE\r\nTWO\r\n", {}},
        {"0x1A inside a word", "ONE\r\nTW\x1A" "O THREE\r\n", {"ONE", "TW"}},
        {"0x1A after white space", "ONE \x1A TWO \x1A THREE", {"ONE"}},
        {"bytes 0x80 to 0xFF",
         "\xB0\xD4\xC0\xD3 \xFF\x80\r\n\xEF\xBB\xBF" "BOM\r\n\xA0\x89\x8D",
         {"\xB0\xD4\xC0\xD3", "\xFF\x80", "\xEF\xBB\xBF" "BOM", "\xA0\x89\x8D"}},
        {"39 and 40 bytes",
         repeat('A', 39) + " " + repeat('B', 40) + "\r\nSHORT",
         {repeat('A', 39), "SHORT"}},
        {"long tokens back to back",
         repeat('X', 40) + "\r\n" + repeat('Y', 100) + "\r\n" + repeat('Z', 39) + "\r\n",
         {repeat('Z', 39)}},
        {"long token last", "ONE " + repeat('Q', 45), {"ONE"}},
        {"lower case and control bytes", "one\x01two \x7F", {"one\x01two", "\x7F"}},
        {"across block ends", straddling, {"ABCDEFG", repeat('M', 39)}},
    };
}

// Blocks smaller than a word force it to be put together from several reads. The sizes 39, 40 and
// 41 lie around the step from the longest word kept to the shortest one dropped.
static const size_t block_sizes[] = {1, 2, 3, 7, 39, 40, 41, 63, 64, 65, 128, 1000, READ_BLOCK_SIZE};

class ReaderTest : public ::testing::TestWithParam<Scanner> {
protected:
    harness::TempDir folder;

    // Opens a list with the scanner under test and the given block size.
    bool open(WordReader *reader, const std::string &content, size_t block_size)
    {
        folder.write("dic.txt", content);
        if (!word_reader_open(reader, folder.file("dic.txt").c_str()))
            return false;
        // The block size and scanner are set before the first word is asked for, and stay the same
        // for the whole life of the reader.
        reader->block_size = block_size;
        reader->scanner = GetParam();
        return true;
    }

    // Every way of reaching the words gives them all, in order.
    void expect_words(const std::string &content, const std::vector<std::string> &words)
    {
        for (size_t block_size : block_sizes) {
            // The limit grows with the block size. The case across block ends is a little over two
            // full blocks long, so sizes 1 to 7 are skipped for it and 39 and up are run.
            if (content.size() > 10 * block_size * READ_BLOCK_SIZE / 64)
                continue;  // tiny blocks over a long file: only slow
            SCOPED_TRACE("blocks of " + std::to_string(block_size));
            expect_words_read(content, words, block_size);
        }
    }

    // Runs one reader through counting, reading in turn, skipping to each index and jumping by the
    // marks of the count. Each pass rewinds first, because the one before it leaves the reader
    // further on in the file.
    void expect_words_read(const std::string &content, const std::vector<std::string> &words,
                           size_t block_size)
    {
        static WordReader reader;  // too big for the stack of a test
        ASSERT_TRUE(open(&reader, content, block_size));
        const int64_t total = (int64_t)words.size();
        EXPECT_EQ(count_words(&reader), total);

        word_reader_rewind(&reader);
        // The marker text shows that a read which finds no word leaves the caller's buffer alone,
        // even in a list without words.
        char word[WORD_SIZE] = "untouched";
        for (const std::string &expected : words) {
            ASSERT_TRUE(read_word(&reader, word));
            EXPECT_STREQ(word, expected.c_str());  // a zero byte ends it early
        }
        EXPECT_FALSE(read_word(&reader, word));
        EXPECT_STREQ(word, words.empty() ? "untouched" : words.back().c_str());

        // n goes up to total itself: skipping every word is allowed, and the read after it must
        // then fail. With three words, n = 2 gives the third and n = 3 gives none.
        for (int64_t n = 0; n <= total; n++) {
            word_reader_rewind(&reader);
            ASSERT_EQ(skip_words(&reader, n), n);
            bool more = read_word(&reader, word);
            ASSERT_EQ(more, n < total) << "after skipping " << n;
            if (more) {
                EXPECT_STREQ(word, words[(size_t)n].c_str()) << "after skipping " << n;
            }
        }
        word_reader_rewind(&reader);
        // Asking for more than there is returns the number really passed, so three words and a
        // request for 8 give 3.
        EXPECT_EQ(skip_words(&reader, total + 5), total);

        // From the places the count marked, as the draw goes.
        word_reader_rewind(&reader);
        // The count has to come first, as it sets the marks that the jumps below use.
        ASSERT_EQ(count_words(&reader), total);
        for (int64_t n = 0; n < total; n++) {
            // Returns how many words lie before the place it went to. That may not exceed n, since
            // skipping only goes forward; the remaining n - passed words are skipped from there.
            int64_t passed = word_reader_rewind_near(&reader, n);
            ASSERT_LE(passed, n);
            ASSERT_EQ(skip_words(&reader, n - passed), n - passed);
            ASSERT_TRUE(read_word(&reader, word)) << "word " << n << " from " << passed;
            EXPECT_STREQ(word, words[(size_t)n].c_str()) << "word " << n << " from " << passed;
        }
        word_reader_close(&reader);
    }
};

TEST_P(ReaderTest, SmallFiles)
{
    for (const ListCase &list : list_cases()) {
        SCOPED_TRACE(list.name);
        expect_words(list.content, list.words);
    }
}

TEST_P(ReaderTest, RandomFilesGiveTheWordsOfTheReadableContent)
{
    // The fixed seed makes the same eight texts on each run, so a failing round can be repeated.
    std::mt19937 gen(41);
    for (int round = 0; round < 8; round++) {
        std::string content = random_word_text(gen, 20);
        SCOPED_TRACE("round " + std::to_string(round));
        expect_words(content, split_words(content.substr(0, content.find('\x1A'))));
    }
}

TEST_P(ReaderTest, CountThenReadOnFromWhereReadingStopped)
{
    static WordReader reader;
    ASSERT_TRUE(open(&reader, "ONE TWO\r\nTHREE " + repeat('X', 50) + " FOUR", 3));
    char word[WORD_SIZE];
    ASSERT_TRUE(read_word(&reader, word));
    // ONE has been read already, so the count covers TWO, THREE and FOUR; the 50 bytes of X are
    // too long to count.
    EXPECT_EQ(count_words(&reader), 3);
    word_reader_rewind(&reader);
    ASSERT_EQ(skip_words(&reader, 2), 2);
    ASSERT_TRUE(read_word(&reader, word));
    EXPECT_STREQ(word, "THREE");
    // Skipping nothing must not lose the place: the next read still passes over the long token and
    // gives FOUR.
    ASSERT_EQ(skip_words(&reader, 0), 0);
    ASSERT_TRUE(read_word(&reader, word));
    EXPECT_STREQ(word, "FOUR");
    word_reader_close(&reader);
}

// A file that grew after it was opened is read on to its new end.
TEST_P(ReaderTest, WordsAddedAfterTheOpenAreReadOn)
{
    static WordReader reader;
    std::string first = repeat(' ', READ_BLOCK_SIZE + 10) + "ONE TW";
    ASSERT_TRUE(open(&reader, first, 7));
    // The content at the open ends in the unfinished TW, which would count as a second word. The
    // added bytes turn it into TWO and bring THREE, so a reader that kept to the old size would
    // count 2 instead of 3.
    folder.write("dic.txt", first + "O THREE\r\n");
    EXPECT_EQ(count_words(&reader), 3);
    word_reader_rewind(&reader);
    ASSERT_EQ(skip_words(&reader, 1), 1);
    char word[WORD_SIZE];
    ASSERT_TRUE(read_word(&reader, word));
    EXPECT_STREQ(word, "TWO");
    word_reader_close(&reader);
}

TEST(WordReader, MissingFileDoesNotOpen)
{
    harness::TempDir folder;
    static WordReader reader;
    EXPECT_FALSE(word_reader_open(&reader, folder.file("dic.txt").c_str()));
}

INSTANTIATE_TEST_SUITE_P(EveryScanner, ReaderTest,
                         ::testing::Values(Scanner::plain, Scanner::portable, Scanner::fast),
                         [](const ::testing::TestParamInfo<Scanner> &info) {
                             // The names become part of the test names, so they have to be unique
                             // and without blanks. The last scanner leaves the switch for the
                             // return below, which gives the function a value on every path
                             // without a default case.
                             switch (info.param) {
                             case Scanner::plain:
                                 return "plain";
                             case Scanner::portable:
                                 return "portable";
                             case Scanner::fast:
                                 break;
                             }
                             return "fast";
                         });
