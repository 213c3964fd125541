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

// A list the program may read but not write, or neither: it answers from
// what it can read and leaves the file as it was.
struct LockedListCase {
    const char *name;
    mode_t mode;
    std::string list;
    std::string input;
    std::string out;
};

void PrintTo(const LockedListCase &c, std::ostream *os)
{
    *os << c.name;
}

class LockedList : public testing::TestWithParam<LockedListCase> {};

TEST_P(LockedList, AnswersAndLeavesTheFile)
{
    const LockedListCase &c = GetParam();
    TempDir dir;
    dir.write("dic.txt", c.list);
    ASSERT_EQ(chmod(dir.file("dic.txt").c_str(), c.mode), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    RunOptions options;
    options.dir = dir.path();
    options.input = c.input;
    options.timeout_ms = 10000;  // none of these runs may take long
    options.in_child = drop_root;
    RunResult run = run_piped(options);
    if (geteuid() == 0 && run.exited && run.exit_code >= COULD_NOT_DROP_ROOT)
        GTEST_SKIP() << "the program cannot run as user nobody here";
    EXPECT_EQ(run.out, c.out);
    EXPECT_FALSE(run.timed_out) << "hangs";
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exit_code, 1);
    ASSERT_EQ(chmod(dir.file("dic.txt").c_str(), 0644), 0);
    EXPECT_EQ(dir.read("dic.txt"), c.list);
}

const std::string PEAR_APPLE = "PEAR\r\nAPPLE\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, LockedList,
    testing::Values(
        LockedListCase{"ReadOnlyHeldWordExists", 0444, PEAR_APPLE, "2\napple\n", one_add(EXISTS)},
        LockedListCase{"ReadOnlyNewWordNotSaved", 0444, PEAR_APPLE, "2\nfig\n", one_add(NOT_SAVED)},
        LockedListCase{"ReadOnlyStillAnswersTheDuplicateCheck", 0444, "CAT\r\n",
                       "2\ncat\n2\nowl\n",
                       menu() + ADD_PROMPT + EXISTS + menu() + ADD_PROMPT + NOT_SAVED + menu()},
        LockedListCase{"UnreadableHasNoWordsAndTakesNone", 0, "CAT\r\n", "1\n2\nowl\n",
                       menu() + NO_WORDS + menu() + ADD_PROMPT + NOT_SAVED + menu()}),
    [](const testing::TestParamInfo<LockedListCase> &info) { return std::string(info.param.name); });

}  // namespace
