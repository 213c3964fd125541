// The chunked scanners against the plain one, and all against a plain
// split of the text.
#include "word_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "word_text.h"

static const unsigned char *bytes_of(const std::string &text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

static bool operator==(const WordScan &a, const WordScan &b)
{
    return a.count == b.count && a.run == b.run;
}

static void PrintTo(const WordScan &scan, std::ostream *os)
{
    *os << "{count " << scan.count << ", run " << scan.run << "}";
}

TEST(WordByteMask, BothFormsMarkExactlyTheWordBytes)
{
    std::mt19937 gen(8);
    std::uniform_int_distribution<int> any_byte(0, 255);
    unsigned char chunk[64];
    // Every byte value at every place, among random neighbours.
    for (int value = 0; value < 256; value++) {
        for (int place = 0; place < 64; place++) {
            for (unsigned char &c : chunk)
                c = (unsigned char)any_byte(gen);
            chunk[place] = (unsigned char)value;
            uint64_t expected = 0;
            for (int i = 0; i < 64; i++)
                if (!is_word_space(chunk[i]))
                    expected |= 1ull << i;
            ASSERT_EQ(word_byte_mask_portable(chunk), expected) << "byte " << value;
            ASSERT_EQ(word_byte_mask_vector(chunk), expected) << "byte " << value;
        }
    }
}

TEST(WordByteMask, WhiteSpaceIsExactlyTheSixBytes)
{
    for (int c = 0; c < 256; c++) {
        bool expected = c == 0x20 || (c >= 0x09 && c <= 0x0D);
        EXPECT_EQ(is_word_space((unsigned char)c), expected) << c;
    }
}

static const Scanner chunked_scanners[] = {Scanner::portable, Scanner::fast};

// Feeds the text to every scanner in pieces of the given sizes, over and
// over, and requires the plain scanner's state of the others after every
// piece.
static WordScan count_in_pieces(const std::string &text, const std::vector<size_t> &sizes)
{
    WordScan plain, chunked[std::size(chunked_scanners)];
    size_t at = 0;
    for (size_t i = 0; at < text.size(); i++) {
        size_t size = std::min(sizes[i % sizes.size()], text.size() - at);
        scan_count(Scanner::plain, &plain, bytes_of(text) + at, size);
        for (size_t k = 0; k < std::size(chunked_scanners); k++) {
            scan_count(chunked_scanners[k], &chunked[k], bytes_of(text) + at, size);
            EXPECT_EQ(chunked[k], plain) << "scanner " << k << " after " << at + size << " bytes";
        }
        at += size;
    }
    return plain;
}

static std::string repeat(char c, size_t n)
{
    return std::string(n, c);
}

TEST(ScanCount, TrickyTextsAgreeInAnyPieces)
{
    const std::string texts[] = {
        "",
        "      ",
        "A",
        "ONE\r\nTWO\r\nTHREE\r\n",
        " \t\n\v\f\rWORD\x1A\x08\x0E\x1F\x21 ",
        "\xB0\xD4\xC0\xD3 \xFF\x80\x89\x8D\xA0",
        repeat('A', 39),
        repeat('A', 40),
        repeat('A', 39) + " " + repeat('B', 40) + " " + repeat('C', 39),
        repeat(' ', 1).append(repeat('L', 63)) + " X",  // not " " + ...: g++ 12's false -Wrestrict
        repeat('L', 64) + " X " + repeat('M', 64),
        repeat('L', 65) + "\r\n" + repeat('M', 128) + "\r\n" + repeat('N', 129),
        repeat(' ', 23) + repeat('Q', 40) + " ",  // a long word right over a chunk's middle
        repeat(' ', 24) + repeat('Q', 40),
        repeat(' ', 25) + repeat('Q', 39) + "R",
        repeat(' ', 60) + repeat('S', 39) + " " + repeat('T', 20),
        repeat(' ', 30) + repeat('S', 30) + repeat('T', 9) + " ",
    };
    const std::vector<std::vector<size_t>> piece_sizes = {
        {1}, {2}, {3}, {7}, {39}, {40}, {63}, {64}, {65}, {127}, {128}, {1 << 20}, {5, 64, 1, 100},
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE("text of " + std::to_string(text.size()) + " bytes: " + text.substr(0, 24));
        for (const auto &sizes : piece_sizes) {
            WordScan scan = count_in_pieces(text, sizes);
            EXPECT_EQ(scan.count, (int64_t)split_words(text).size());
        }
    }
}

TEST(ScanCount, RandomTextsAgreeInRandomPieces)
{
    std::mt19937 gen(2024);
    std::uniform_int_distribution<size_t> piece(0, 200);
    for (int round = 0; round < 400; round++) {
        std::string text = random_word_text(gen, 1 + round % 60);
        std::vector<size_t> sizes;
        for (int i = 0; i < 16; i++)
            sizes.push_back(piece(gen));
        sizes.push_back(1);  // never stuck on empty pieces
        SCOPED_TRACE("round " + std::to_string(round));
        WordScan scan = count_in_pieces(text, sizes);
        ASSERT_EQ(scan.count, (int64_t)split_words(text).size());
    }
}

// Skips as the reader does, a piece at a time.  Returns the bytes taken.
static size_t skip_in_pieces(Scanner scanner, const std::string &text, size_t piece_size,
                             int64_t target, WordScan *scan)
{
    size_t at = 0;
    while (at < text.size() && words_ended(*scan) < target) {
        size_t size = std::min(piece_size, text.size() - at);
        size_t taken = scan_skip(scanner, scan, bytes_of(text) + at, size, target);
        EXPECT_LE(taken, size);
        at += taken;
    }
    return at;
}

TEST(ScanSkip, StopsJustAfterTheTargetWordWithEveryScanner)
{
    std::mt19937 gen(77);
    std::uniform_int_distribution<size_t> piece(1, 300);
    for (int round = 0; round < 150; round++) {
        std::string text = random_word_text(gen, 1 + round % 40);
        int64_t total = (int64_t)split_words(text).size();
        size_t piece_size = round % 3 == 0 ? text.size() + 1 : piece(gen);
        SCOPED_TRACE("round " + std::to_string(round) + ", pieces of " +
                     std::to_string(piece_size));
        for (int64_t target = 0; target <= total + 1; target++) {
            WordScan plain;
            size_t plain_at = skip_in_pieces(Scanner::plain, text, piece_size, target, &plain);
            ASSERT_EQ(plain_at, end_of_words(text, target)) << "target " << target;
            for (Scanner scanner : chunked_scanners) {
                WordScan chunked;
                size_t at = skip_in_pieces(scanner, text, piece_size, target, &chunked);
                ASSERT_EQ(at, plain_at) << "target " << target;
                ASSERT_EQ(chunked, plain) << "target " << target;
            }
        }
    }
}
