// The main menu, driven through pipes with no controlling terminal.
#include <gtest/gtest.h>

#include "dialogue.h"
#include "harness.h"

using namespace harness;
using namespace dialogue;

namespace {

// Expected output of a run that shows the menu count times with nothing printed between, as when a
// choice runs nothing: "4\n3\n" gives two, one before each line is read.
std::string menus(int count)
{
    std::string all;
    for (int i = 0; i < count; i++)
        all += menu();
    return all;
}

TEST(Menu, QuitPrintsTheMenuAndEndsWithStatusOne)
{
    TempDir dir;
    RunResult run = run_piped(dir.path(), "3\n");
    EXPECT_EQ(run.out, menu());
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 1);
}

TEST(Menu, QuitNeedsNoFurtherInputAndCreatesNothing)
{
    TempDir dir;
    RunResult run = run_piped(dir.path(), "3\nthis is never read\n");
    EXPECT_EQ(run.out, menu());
    EXPECT_EQ(run.exit_code, 1);
    // Quitting from the menu must not leave an empty word list behind.
    EXPECT_FALSE(dir.exists("dic.txt"));
}

struct MenuCase {
    const char *name;
    const char *input;
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MenuCase; failures then show the case name instead of raw bytes.
void PrintTo(const MenuCase &c, std::ostream *os)
{
    *os << c.name;
}

class MenuChoices : public testing::TestWithParam<MenuCase> {};

TEST_P(MenuChoices, PrintExactly)
{
    TempDir dir;  // no dic.txt: a game ends at once with the two messages
    RunResult run = run_piped(dir.path(), GetParam().input);
    EXPECT_EQ(run.out, GetParam().out);
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    // The status is 1 whether a 3 or the end of input ended the run.
    EXPECT_EQ(run.exit_code, 1);
}

// The number of menus tells how the input was split. In "4 3\n" the 3 goes with its line, so the
// second menu meets the end of input. 4294967297 is 2^32 + 1, which wraps to 1 in 32 bits and
// starts a game. A line that is no number leaves the previous choice in force, so x after 1 plays
// again.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuChoices,
    testing::Values(
        // Any other number runs nothing; the end of input then ends the run.
        MenuCase{"Four", "4\n", menus(2)},
        MenuCase{"Zero", "0\n", menus(2)},
        MenuCase{"MinusOne", "-1\n", menus(2)},
        MenuCase{"BlanksBeforeThree", "   3\n", menus(1)},
        MenuCase{"PlusThree", "+3\n", menus(1)},
        MenuCase{"EmptyLinesAreSkipped", "\n\n\n3\n", menus(1)},
        MenuCase{"CrLfLines", "4\r\n3\r\n", menus(2)},
        MenuCase{"NoInputAtAll", "", menus(1)},
        MenuCase{"NotANumberFirst", "x\n3\n", menus(2)},
        MenuCase{"RestOfLineDiscarded", "4 3\n", menus(2)},
        MenuCase{"TwoToThe32PlusOnePlays", "4294967297\n3\n", menu() + NO_WORDS + menu()},
        MenuCase{"NotANumberRepeatsTheGame", "1\nx\n3\n",
                 menu() + NO_WORDS + menu() + NO_WORDS + menu()},
        MenuCase{"NotANumberAfterFourRunsNothing", "4\nx\n3\n", menus(3)},
        MenuCase{"LettersAfterTwoDiscarded", "2abc\n", menu() + ADD_PROMPT}),
    [](const testing::TestParamInfo<MenuCase> &info) { return std::string(info.param.name); });

TEST(Menu, AVeryLongLineIsDiscardedWhole)
{
    TempDir dir;
    // Were the 5 MiB taken in pieces as separate answers, more than two menus would appear.
    std::string input = "4" + std::string(5 * 1024 * 1024, 'x') + "\n3\n";
    RunResult run = run_piped(dir.path(), input);
    EXPECT_EQ(run.out, menus(2));
    EXPECT_EQ(run.exit_code, 1);
}

// A locale that speaks UTF-8 changes nothing on pipes.
TEST(Pipes, PassBytesUnchangedWhateverTheLocale)
{
    TempDir dir;
    RunOptions options;
    options.dir = dir.path();
    options.input = "2\n사과\n";  // UTF-8 bytes, stored as they come
    options.env = {"LANG=C.UTF-8"};
    RunResult run = run_piped(options);
    // The word stays outside screen() because it must come back as the very bytes typed.
    EXPECT_EQ(run.out, menu() + ADD_PROMPT + screen("\n\t[") + "사과" +
                           screen("] 단어를 저장하였습니다...\n") + menu());
    // The LF that ended the input line is stored as CR LF.
    EXPECT_EQ(dir.read("dic.txt"), "사과\r\n");
    EXPECT_EQ(run.exit_code, 1);
}

}  // namespace
