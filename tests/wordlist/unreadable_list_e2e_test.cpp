// A list the player may not write or read.  Permissions do not bind root,
// so as root the program runs as the user nobody.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dialogue.h"
#include "harness.h"

using namespace harness;
using namespace dialogue;

namespace {

void expect_ended_by_end_of_input(const RunResult &run)
{
    EXPECT_FALSE(run.timed_out) << "hangs";
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exit_code, 1);
}

RunResult run_unprivileged(const TempDir &dir, const std::string &input)
{
    RunOptions options;
    options.dir = dir.path();
    options.input = input;
    options.timeout_ms = 10000;  // none of these runs may take long
    if (geteuid() == 0) {
        chmod(dir.path().c_str(), 0755);
        options.in_child = drop_root;
    }
    return run_piped(options);
}

TEST(DicFile, UnreadableHasNoWordsAndTakesNone)
{
    TempDir dir;
    dir.write("dic.txt", "CAT\r\n");
    chmod(dir.file("dic.txt").c_str(), 0);
    RunResult run = run_unprivileged(dir, "1\n2\nowl\n");
    if (run.exit_code == COULD_NOT_DROP_ROOT)
        GTEST_SKIP() << "cannot run as nobody";
    EXPECT_EQ(run.out, menu() + NO_WORDS + menu() + ADD_PROMPT + NOT_SAVED + menu());
    expect_ended_by_end_of_input(run);
    chmod(dir.file("dic.txt").c_str(), 0644);
    EXPECT_EQ(dir.read("dic.txt"), "CAT\r\n");
}

TEST(DicFile, ReadOnlyStillAnswersTheDuplicateCheck)
{
    TempDir dir;
    dir.write("dic.txt", "CAT\r\n");
    chmod(dir.file("dic.txt").c_str(), 0444);
    RunResult run = run_unprivileged(dir, "2\ncat\n2\nowl\n");
    if (run.exit_code == COULD_NOT_DROP_ROOT)
        GTEST_SKIP() << "cannot run as nobody";
    EXPECT_EQ(run.out, menu() + ADD_PROMPT + EXISTS + menu() + ADD_PROMPT + NOT_SAVED + menu());
    expect_ended_by_end_of_input(run);
    EXPECT_EQ(dir.read("dic.txt"), "CAT\r\n");
}

struct ReadOnlyCase {
    const char *name;
    std::string typed;
    std::string answer;
};

void PrintTo(const ReadOnlyCase &c, std::ostream *os)
{
    *os << c.name;
}

class AddWordReadOnly : public testing::TestWithParam<ReadOnlyCase> {};

TEST_P(AddWordReadOnly, StillAnswersTheDuplicateCheck)
{
    TempDir dir;
    const std::string list = "PEAR\r\nAPPLE\r\n";
    dir.write("dic.txt", list);
    ASSERT_EQ(chmod(dir.file("dic.txt").c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    RunOptions options;
    options.dir = dir.path();
    options.input = "2\n" + GetParam().typed + "\n";
    options.in_child = drop_root;
    RunResult run = run_piped(options);
    if (geteuid() == 0 && run.exited && run.exit_code >= COULD_NOT_DROP_ROOT)
        GTEST_SKIP() << "the program cannot run as user nobody here";
    EXPECT_EQ(run.out, one_add(GetParam().answer));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(dir.read("dic.txt"), list);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddWordReadOnly,
    testing::Values(ReadOnlyCase{"HeldWordExists", "apple", EXISTS},
                    ReadOnlyCase{"NewWordNotSaved", "fig", NOT_SAVED}),
    [](const testing::TestParamInfo<ReadOnlyCase> &info) { return std::string(info.param.name); });

}  // namespace
