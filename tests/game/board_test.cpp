// The board operations on small words, CP949 double-byte words included.
#include "board.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "word_reader.h"

namespace {

// The word buffer after fill_mask, up to the first byte it must not touch.
TEST(FillMask, WritesLenUnderscoresAndAZeroByteOnly)
{
    for (size_t len : {size_t{0}, size_t{1}, size_t{5}, WORD_SIZE - 1}) {
        char show[WORD_SIZE + 1];
        std::string(sizeof show, 'x').copy(show, sizeof show);
        fill_mask(show, len);
        EXPECT_EQ(std::string(show), std::string(len, '_')) << len;
        EXPECT_EQ(show[len + 1], 'x') << len;
    }
}

struct RevealCase {
    const char *name;
    const char *quiz;
    const char *before;
    char ch;
    const char *after;
    bool hit;
};

void PrintTo(const RevealCase &c, std::ostream *os)
{
    *os << c.name;
}

class Reveal : public testing::TestWithParam<RevealCase> {};

TEST_P(Reveal, UncoversEveryEqualByte)
{
    const RevealCase &c = GetParam();
    char show[WORD_SIZE];
    std::string(c.before).copy(show, sizeof show);
    show[std::string(c.before).size()] = '\0';
    EXPECT_EQ(reveal(c.ch, c.quiz, show), c.hit);
    EXPECT_EQ(std::string(show), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Reveal,
    testing::Values(
        RevealCase{"Letter", "HELLO", "_____", 'L', "__LL_", true},
        RevealCase{"LetterAgainStillHits", "HELLO", "__LL_", 'L', "__LL_", true},
        RevealCase{"NextLetter", "HELLO", "__LL_", 'H', "H_LL_", true},
        RevealCase{"Absent", "HELLO", "_____", 'Z', "_____", false},
        RevealCase{"OtherCase", "HELLO", "_____", 'l', "_____", false},
        RevealCase{"Underscore", "A_B", "___", '_', "___", true},
        RevealCase{"ZeroByteEndsTheWord", "AB", "__", '\0', "__", false},
        RevealCase{"EmptyWord", "", "", 'A', "", false},
        // "같가": B0 B0 B0 A1.  A byte matches wherever it stands, first or
        // second byte of a character.
        RevealCase{"LeadAndTrailBytes", "\xB0\xB0\xB0\xA1", "____", '\xB0', "\xB0\xB0\xB0_", true},
        RevealCase{"TrailByte", "\xB0\xB0\xB0\xA1", "____", '\xA1', "___\xA1", true},
        RevealCase{"AbsentHighByte", "\xB0\xB0\xB0\xA1", "____", '\xB3', "____", false},
        RevealCase{"EndOfInputByte", "\xB0\xB0\xB0\xA1", "____", '\xFF', "____", false}),
    [](const testing::TestParamInfo<RevealCase> &info) { return std::string(info.param.name); });

// What print_spaced writes to standard output, caught below the console.
std::string printed_spaced(const char *text)
{
    FILE *sink = tmpfile();
    if (!sink)
        return "tmpfile failed";
    int saved = dup(STDOUT_FILENO);
    dup2(fileno(sink), STDOUT_FILENO);
    print_spaced(text);
    dup2(saved, STDOUT_FILENO);
    close(saved);

    std::string out;
    rewind(sink);
    for (int c; (c = fgetc(sink)) != EOF;)
        out += (char)c;
    fclose(sink);
    return out;
}

TEST(PrintSpaced, EachByteFollowedByThreeBlanksInTheFrame)
{
    EXPECT_EQ(printed_spaced("_E__O"), "\r\n\r\n\r\n\t\t\t_   E   _   _   O   \r\n\r\n");
    // "가나": each byte of a double-byte character stands alone.
    EXPECT_EQ(printed_spaced("\xB0\xA1\xB3\xAA"),
              "\r\n\r\n\r\n\t\t\t\xB0   \xA1   \xB3   \xAA   \r\n\r\n");
    EXPECT_EQ(printed_spaced(""), "\r\n\r\n\r\n\t\t\t\r\n\r\n");
}

}  // namespace
