// The word filter's rules: which pieces of the input become which words,
// and why the others are skipped.
#include <gtest/gtest.h>

#include <string>

#include "word_filter.h"
#include "word_scan.h"

namespace {

struct FilterCase {
    const char *name;
    Encoding from;
    std::string piece;
    Skip skip;
    std::string word;  // when not skipped
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListToolWordFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(ListToolWordFilter, MakesTheWordOrSaysWhyNot)
{
    const FilterCase &c = GetParam();
    WordRules rules = {c.from, 0, 0};
    char word[WORD_SIZE] = "untouched";
    EXPECT_EQ(make_word(rules, c.piece.data(), c.piece.size(), word), c.skip);
    if (c.skip == SKIP_NONE) {
        EXPECT_EQ(std::string(word), c.word);
    }
}

const Encoding U = Encoding::utf8;
const Encoding K = Encoding::cp949;

INSTANTIATE_TEST_SUITE_P(
    Table, ListToolWordFilter,
    testing::Values(
        FilterCase{"LowerCaseUpperCased", U, "apple", SKIP_NONE, "APPLE"},
        FilterCase{"MixedCase", U, "McIntosh", SKIP_NONE, "MCINTOSH"},
        FilterCase{"HangulToCp949", U, "\xED\x95\x9C\xEA\xB8\x80", SKIP_NONE, "\xC7\xD1\xB1\xDB"},
        // The first and the last of the syllables.
        FilterCase{"FirstSyllable", U, "\xEA\xB0\x80", SKIP_NONE, "\xB0\xA1"},
        FilterCase{"LastSyllable", U, "\xED\x9E\xA3", SKIP_NONE, "\xC6\x52"},
        FilterCase{"HangulAndLatin", U, "\xEA\xB0\x80z", SKIP_NONE, "\xB0\xA1Z"},
        // U+AC02, outside the 2,350 common syllables: its second byte is 'A'.
        FilterCase{"RareSyllable", U, "\xEA\xB0\x82", SKIP_NONE, "\x81\x41"},
        FilterCase{"Cp949Input", K, "\xC7\xD1\xB1\xDBok", SKIP_NONE, "\xC7\xD1\xB1\xDBOK"},
        // A Cp949 trail byte that is a-z is no letter to upper-case.
        FilterCase{"Cp949TrailByteKept", K, "\x81\x41", SKIP_NONE, "\x81\x41"},
        FilterCase{"Apostrophe", U, "apple's", SKIP_NOT_LETTERS, ""},
        FilterCase{"Hyphen", U, "e-mail", SKIP_NOT_LETTERS, ""},
        FilterCase{"Digit", U, "r2d2", SKIP_NOT_LETTERS, ""},
        FilterCase{"HangulJamo", U, "\xE3\x84\xB1", SKIP_NOT_LETTERS, ""},
        // Conjoining jamo, as macOS and some dictionaries write Hangul:
        // composed into 사과 first.
        FilterCase{"ConjoiningJamo", U, "\u1109\u1161\u1100\u116A", SKIP_NONE, "\xBB\xE7\xB0\xFA"},
        FilterCase{"JamoWithTrailing", U, "\u1112\u1161\u11AB\u1100\u1173\u11AF", SKIP_NONE,
                   "\xC7\xD1\xB1\xDB"},
        FilterCase{"LoneConjoiningJamo", U, "\u1100", SKIP_NO_FORM, ""},
        FilterCase{"Hanja", U, "\xE6\xBC\xA2", SKIP_NOT_LETTERS, ""},
        FilterCase{"NulByte", U, std::string("A\0B", 3), SKIP_NOT_LETTERS, ""},
        FilterCase{"EndOfContentByte", U, "A\x1A", SKIP_NOT_LETTERS, ""},
        FilterCase{"AccentHasNoForm", U, "caf\xC3\xA9", SKIP_NO_FORM, ""},
        FilterCase{"EmojiHasNoForm", U, "\xF0\x9F\x98\x80", SKIP_NO_FORM, ""},
        FilterCase{"InvalidUtf8", U, "ab\xFF", SKIP_INVALID, ""},
        FilterCase{"CutUtf8", U, "ab\xEA\xB0", SKIP_INVALID, ""},
        FilterCase{"OverlongUtf8", U, "\xC1\x81", SKIP_INVALID, ""},
        FilterCase{"SurrogateUtf8", U, "\xED\xA0\x80", SKIP_INVALID, ""},
        FilterCase{"Cp949AsUtf8", U, "\xC7\xD1\xB1\xDB", SKIP_INVALID, ""},
        FilterCase{"InvalidCp949", K, "\xC7\xD1\xFF", SKIP_INVALID, ""},
        FilterCase{"CutCp949", K, "AB\xC7", SKIP_INVALID, ""},
        // U+AC35: its CP949 form is 0x81 0x61, a byte 'a' no guess matches.
        FilterCase{"CannotBeWon", U, "\xEA\xB0\xB5", SKIP_UNWINNABLE, ""},
        FilterCase{"ThirtyNineBytes", U, std::string(39, 'x'), SKIP_NONE, std::string(39, 'X')},
        FilterCase{"FortyBytes", U, std::string(40, 'x'), SKIP_TOO_LONG, ""},
        // 20 syllables: 60 bytes of UTF-8, 40 of CP949.
        FilterCase{"FortyCp949Bytes", U, [] {
                       std::string s;
                       for (int i = 0; i < 20; i++)
                           s += "\xEA\xB0\x80";
                       return s;
                   }(),
                   SKIP_TOO_LONG, ""},
        FilterCase{"LongerThanAPiece", U, std::string(PIECE_MAX + 1, 'x'), SKIP_TOO_LONG, ""}),
    [](const testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

TEST(ListToolWordFilterLength, CountsCharactersNotBytes)
{
    WordRules rules = {Encoding::utf8, 2, 3};
    char word[WORD_SIZE];
    EXPECT_EQ(make_word(rules, "a", 1, word), SKIP_LENGTH);
    EXPECT_EQ(make_word(rules, "ab", 2, word), SKIP_NONE);
    EXPECT_EQ(make_word(rules, "abc", 3, word), SKIP_NONE);
    EXPECT_EQ(make_word(rules, "abcd", 4, word), SKIP_LENGTH);
    // Three syllables, nine bytes of UTF-8, six of CP949: three characters.
    EXPECT_EQ(make_word(rules, "\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80", 9, word), SKIP_NONE);
    // Other reasons come first.
    EXPECT_EQ(make_word(rules, "a'", 2, word), SKIP_NOT_LETTERS);
}

// Letters a-z and A-Z alone take a path of their own: the same rules in
// either encoding, the letters a, z, A and Z at the edges.
TEST(ListToolWordFilterLetters, SameRulesInEitherEncoding)
{
    for (Encoding from : {Encoding::utf8, Encoding::cp949}) {
        WordRules rules = {from, 0, 0};
        char word[WORD_SIZE];
        ASSERT_EQ(make_word(rules, "azAZ", 4, word), SKIP_NONE);
        EXPECT_STREQ(word, "AZAZ");
        EXPECT_EQ(make_word(rules, std::string(39, 'z').c_str(), 39, word), SKIP_NONE);
        EXPECT_EQ(make_word(rules, std::string(40, 'Z').c_str(), 40, word), SKIP_TOO_LONG);
        EXPECT_EQ(make_word(rules, "a@", 2, word), SKIP_NOT_LETTERS);
        EXPECT_EQ(make_word(rules, "a`", 2, word), SKIP_NOT_LETTERS);
        EXPECT_EQ(make_word(rules, "a[", 2, word), SKIP_NOT_LETTERS);
        EXPECT_EQ(make_word(rules, "a{", 2, word), SKIP_NOT_LETTERS);
        rules = {from, 3, 4};
        EXPECT_EQ(make_word(rules, "ab", 2, word), SKIP_LENGTH);
        EXPECT_EQ(make_word(rules, "abcde", 5, word), SKIP_LENGTH);
        EXPECT_EQ(make_word(rules, "abcd", 4, word), SKIP_NONE);
    }
}

}  // namespace
