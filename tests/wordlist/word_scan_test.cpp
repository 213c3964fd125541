// The chunked scanners against the plain one, and all against a plain
// split of the text.
#include "word_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// The mask of the splitter the kernels are held to: each byte asked of
// is_word_space in turn, no vector arithmetic.
static uint64_t word_byte_mask_by_byte(const unsigned char *bytes)
{
    uint64_t mask = 0;
    for (unsigned i = 0; i < CHUNK; i++)
        mask |= (uint64_t)!is_word_space(bytes[i]) << i;
    return mask;
}

// Each word split_block hands on: where it ends in the block, its length,
// and its first bytes; it stops after the target-th word that fits a
// buffer, as the draw's skip does.
struct SplitWord {
    size_t end, length;
    std::string first;
    bool operator==(const SplitWord &) const = default;
};

struct SplitRecord {
    const unsigned char *block;
    int64_t fitting;
    int64_t target;
    std::vector<SplitWord> words;
    const unsigned char *chunk_at = nullptr;

    void chunk(const unsigned char *bytes, size_t)
    {
        chunk_at = bytes;
    }

    bool word(const unsigned char *bytes, size_t length, unsigned end)
    {
        size_t kept = std::min(length, WORD_SIZE);
        words.push_back({(size_t)(chunk_at - block) + end, length,
                         std::string((const char *)bytes, kept)});
        fitting += length < WORD_SIZE;
        return fitting < target;
    }
};

// A state of the draw's count with a word of run bytes carried in.
static WordScan carried_scan(unsigned run)
{
    WordScan scan;
    scan.run = std::min<unsigned>(run, WORD_SIZE);
    scan.count = run > 0 && run < WORD_SIZE;
    return scan;
}

// The count the splitter gives: the words it ended that fit, and the one
// it carries on, counted where it starts.
static WordScan scan_from_split(const WordSplit &split, int64_t fitting)
{
    WordScan scan;
    scan.run = (unsigned)std::min<size_t>(split.length, WORD_SIZE);
    scan.count = fitting + (scan.run > 0 && scan.run < WORD_SIZE);
    return scan;
}

TEST(VectorKernel, AgreesWithTheSplitterOnRandomBlocksAtEveryAlignment)
{
    std::mt19937 gen(3232);
    std::uniform_int_distribution<int> any_byte(0, 255);
    const unsigned carried_runs[] = {0, 1, 5, 38, 39, 40, 41, 70};
    // Room for a block at any of 64 places, and the chunk the split may
    // read past it, which holds anything.
    alignas(64) unsigned char storage[64 + 512 + CHUNK];
    for (int round = 0; round < 200; round++) {
        std::string text = random_word_text(gen, 1 + round % 24).substr(0, 512);
        for (unsigned char &c : storage)
            c = (unsigned char)any_byte(gen);
        unsigned run_in = carried_runs[round % std::size(carried_runs)];
        for (size_t align = 0; align < 64; align++) {
            SCOPED_TRACE("round " + std::to_string(round) + ", at " + std::to_string(align) +
                         ", " + std::to_string(text.size()) + " bytes, carried " +
                         std::to_string(run_in));
            unsigned char *block = storage + align;
            memcpy(block, text.data(), text.size());

            // The splitter over the whole block, by the byte-wise mask and
            // by the vector one: the same words at the same places.
            WordSplit by_byte, by_vector;
            by_byte.length = by_vector.length = run_in;
            SplitRecord byte_words = {block, 0, INT64_MAX, {}};
            SplitRecord vector_words = {block, 0, INT64_MAX, {}};
            split_block<SplitRecord, word_byte_mask_by_byte>(&by_byte, block, text.size(),
                                                             byte_words);
            split_block<SplitRecord, word_byte_mask_vector>(&by_vector, block, text.size(),
                                                            vector_words);
            ASSERT_EQ(vector_words.words, byte_words.words);
            ASSERT_EQ(by_vector.length, by_byte.length);
            WordScan expected = scan_from_split(by_byte, byte_words.fitting);

            // The fast count, from the same carried state.
            WordScan fast = carried_scan(run_in);
            scan_count(Scanner::fast, &fast, block, text.size());
            ASSERT_EQ(fast, expected);

            // The fast skip to each word, and one past the last: the
            // splitter stops just after the white space that ends it.
            for (int64_t target = 0; target <= byte_words.fitting + 1; target++) {
                WordSplit split;
                split.length = run_in;
                SplitRecord upto = {block, 0, target, {}};
                size_t taken = target == 0 ? 0
                                           : split_block<SplitRecord, word_byte_mask_by_byte>(
                                                 &split, block, text.size(), upto);
                WordScan skipped = carried_scan(run_in);
                ASSERT_EQ(scan_skip(Scanner::fast, &skipped, block, text.size(), target), taken)
                    << "target " << target;
                ASSERT_EQ(skipped, scan_from_split(split, upto.fitting)) << "target " << target;
            }
        }
    }
}

TEST(WordBytes, TheContentEndsAtTheFirstEndMark)
{
    const struct {
        std::string block;
        size_t content;
    } cases[] = {
        {"", 0}, {"A", 1}, {"\x1A", 0}, {"AB\x1A" "CD\x1A", 2}, {"AB CD", 5}, {"AB\x1A", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(content_length(bytes_of(c.block), c.block.size()), c.content) << c.block;
}

TEST(WordBytes, TheSignatureIsTheThreeBytesAtTheStart)
{
    const struct {
        std::string bytes;
        bool signature;
    } cases[] = {
        {"", false},
        {"\xEF\xBB", false},
        {"\xEF\xBB\xBF", true},
        {"\xEF\xBB\xBF" "A", true},
        {"\xEF\xBB\xBE", false},
        {"\xEF\xBA\xBF", false},
        {"\xEE\xBB\xBF", false},
        {" \xEF\xBB\xBF", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(starts_with_signature(c.bytes.data(), c.bytes.size()), c.signature) << c.bytes;
}
