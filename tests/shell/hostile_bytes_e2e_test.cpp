// NUL bytes and bytes that are no CP949 text, typed and in the word list:
// taken as the bytes they are, never a crash, never a broken list.
#include <gtest/gtest.h>

#include "dialogue.h"
#include "harness.h"

using namespace harness;
using namespace dialogue;

namespace {

struct BytesCase {
    const char *name;
    std::string dic;
    std::string input;
    std::string out;
    std::string dic_after;
};

void PrintTo(const BytesCase &c, std::ostream *os)
{
    *os << c.name;
}

class HostileBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(HostileBytes, AreTakenAsTheBytesTheyAre)
{
    const BytesCase &c = GetParam();
    TempDir dir;
    dir.write("dic.txt", c.dic);
    RunResult run = run_piped(dir.path(), c.input);
    EXPECT_EQ(run.out, c.out);
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(dir.read("dic.txt"), c.dic_after);
}

std::string blank_board(size_t length)
{
    // Appended, not "\f" + board(...): g++ 12 warns wrongly of an overlapping
    // copy (-Wrestrict) in the inlined prepend at -O3.
    std::string out = PIPE_CLEAR;
    out += board(std::string(length, '_'));
    out += LETTER_PROMPT;
    return out;
}

const std::string CAT = "CAT\r\n";

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Typed, HostileBytes,
    testing::Values(
        BytesCase{"NulAtTheMenu", CAT, "\0\n3\n"s, menu() + menu(), CAT},
        BytesCase{"NulAsALetter", CAT, "1\n\0\n"s, menu() + blank_board(3) + miss('\0', 6) + blank_board(3),
                  CAT},
        // A 0xFF typed is a letter like any other, not the end of input.
        BytesCase{"ByteFFAsALetter", CAT, "1\n\xFF\n", menu() + blank_board(3) + miss('\xFF', 6) + blank_board(3),
                  CAT},
        // The guess ends at the NUL, as a C string does.
        BytesCase{"NulInAWholeWord", CAT, "1\nc\nc\0at\n"s,
                  menu() + blank_board(3) + board("C__") + WORD_PROMPT + WRONG_WORD + PIPE_CLEAR +
                      board("C__") + LETTER_PROMPT,
                  CAT},
        BytesCase{"NulInAnAddedWord", CAT, "2\nowl\0ish\n"s,
                  menu() + ADD_PROMPT + saved("OWL") + menu(), CAT + "OWL\r\n"},
        // Stray lead and trail bytes are stored as typed; only a to z change.
        BytesCase{"BrokenCp949Added", CAT, "2\n\xB0" "a\xFF\x81\n",
                  menu() + ADD_PROMPT + saved("\xB0" "A\xFF\x81") + menu(),
                  CAT + "\xB0" "A\xFF\x81\r\n"}),
    [](const testing::TestParamInfo<BytesCase> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    InTheList, HostileBytes,
    testing::Values(
        // The word is its bytes up to the NUL, here one byte long.
        BytesCase{"NulInAWord", "C\0T\r\n"s, "1\nc\n",
                  menu() + blank_board(1) + board("C") + WON + menu(), "C\0T\r\n"s},
        BytesCase{"OnlyNuls", "\0\0\0\r\n"s, "1\n", menu() + NO_WORDS + menu(), "\0\0\0\r\n"s},
        // A lead byte with no trail byte: three positions, won as a whole.
        BytesCase{"BrokenCp949", "\xB0\xA1\xFF\r\n", "1\n\xB0\n\xB0\xA1\xFF\n",
                  menu() + blank_board(3) + board("\xB0__") + WORD_PROMPT + WON + menu(),
                  "\xB0\xA1\xFF\r\n"},
        // A byte-order mark is the start of the first word.
        BytesCase{"ByteOrderMark", "\xEF\xBB\xBF" "A\r\n", "1\na\n",
                  menu() + blank_board(4) + board("___A") + WORD_PROMPT, "\xEF\xBB\xBF" "A\r\n"},
        // The end marker first: nothing left to read, not even the marker.
        BytesCase{"EndMarkerFirst", "\x1A" "CAT\r\n", "1\n", menu() + NO_WORDS + menu(),
                  "\x1A" "CAT\r\n"},
        // ... or first in the reader's second block of 64 KiB.
        BytesCase{"EndMarkerStartsABlock", std::string("A").append(65535, ' ') + "\x1A" "CAT\r\n", "1\na\n",
                  menu() + blank_board(1) + board("A") + WON + menu(),
                  std::string("A").append(65535, ' ') + "\x1A" "CAT\r\n"},
        // A NUL-bearing word is no reason to lose the list when adding.
        BytesCase{"AddBesideNuls", "C\0T\r\n"s, "2\nowl\n", menu() + ADD_PROMPT + saved("OWL") + menu(),
                  "C\0T\r\nOWL\r\n"s}),
    [](const testing::TestParamInfo<BytesCase> &info) { return std::string(info.param.name); });

}  // namespace
