// A line of 100 MiB at each prompt: consumed whole, in bounded memory, and
// answered as a long line should be.
#include <gtest/gtest.h>

#include "dialogue.h"
#include "harness.h"

using namespace harness;
using namespace dialogue;

namespace {

const size_t HUGE_LINE = 100u << 20;
const long MEMORY_BOUND_KIB = 64 * 1024;

struct LongLineCase {
    const char *name;
    std::string before;  // input up to the long line
    char filler;         // what the long line is made of
    std::string out;     // all the program prints, to the end of input
};

void PrintTo(const LongLineCase &c, std::ostream *os)
{
    *os << c.name;
}

class LongLine : public testing::TestWithParam<LongLineCase> {};

TEST_P(LongLine, IsConsumedInBoundedMemory)
{
    const LongLineCase &c = GetParam();
    TempDir dir;
    dir.write("dic.txt", "CAT\r\n");
    RunOptions options;
    options.dir = dir.path();
    options.input = c.before + std::string(HUGE_LINE, c.filler) + "\n";
    options.measure_memory = true;
    RunResult run = run_piped(options);

    EXPECT_EQ(run.out, c.out);
    EXPECT_TRUE(run.exited) << "signal " << run.signal << (run.timed_out ? ", timed out" : "");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(dir.read("dic.txt"), "CAT\r\n");
    EXPECT_GT(run.peak_rss_kib, 0);
    EXPECT_LT(run.peak_rss_kib, MEMORY_BOUND_KIB);
    RecordProperty("peak_rss_kib", std::to_string(run.peak_rss_kib));
}

const std::string BLANK_BOARD = PIPE_CLEAR + board("___") + LETTER_PROMPT;

INSTANTIATE_TEST_SUITE_P(
    Prompts, LongLine,
    testing::Values(
        // Nines wrap to -1, which runs nothing.
        LongLineCase{"MenuDigits", "", '9', menu() + menu()},
        LongLineCase{"MenuRestOfLine", "4", 'x', menu() + menu()},
        // Only the first byte is the guess.
        LongLineCase{"Letter", "1\n", 'z', menu() + BLANK_BOARD + miss('Z', 6) + BLANK_BOARD},
        LongLineCase{"WholeWord", "1\nc\n", 'c',
                     menu() + BLANK_BOARD + board("C__") + WORD_PROMPT + WRONG_WORD + PIPE_CLEAR +
                         board("C__") + LETTER_PROMPT},
        LongLineCase{"AddWord", "2\n", 'a', menu() + ADD_PROMPT + TOO_LONG + menu()}),
    [](const testing::TestParamInfo<LongLineCase> &info) { return std::string(info.param.name); });

}  // namespace
