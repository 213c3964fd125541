// wordguess-list against the limits of the system: a file-size limit on
// each command that writes the list, and standard output on a full
// device.  Each says why in one line and leaves the list as it was.
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "list_run.h"

using namespace harness;

namespace {

// 3,000 words of 11 bytes a line: 33,000 bytes, over a 16 KiB limit.
std::string long_list(const std::string &first)
{
    std::string list = first;
    char line[16];
    for (int i = 1; i <= 3000; i++) {
        snprintf(line, sizeof line, "WORD%05d\r\n", i);
        list += line;
    }
    return list;
}

struct LimitCase {
    const char *name;
    std::string list;
    std::vector<std::string> args;
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListToolSizeLimit : public testing::TestWithParam<LimitCase> {};

// The signal a size limit sends keeps its default action, as a shell's
// ulimit leaves it: the tool must not die by it.
TEST_P(ListToolSizeLimit, SaysFileTooLargeAndLeavesTheList)
{
    const LimitCase &c = GetParam();
    TempDir dir, input;
    dir.write("dic.txt", c.list);
    input.write("words.txt", "NEWWORD\n");
    std::vector<std::string> args = c.args;
    if (args[0] == "import")
        args.push_back(input.file("words.txt"));
    RunOptions options = list_options(dir.path(), args);
    options.in_child = file_size_limit(16384, false);
    RunResult run = run_piped(options);
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_NE(run.out.find("File too large"), std::string::npos) << run.out;
    EXPECT_EQ(dir.read("dic.txt"), c.list);
    EXPECT_EQ(others(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListToolSizeLimit,
    testing::Values(LimitCase{"Remove", long_list(""), {"remove", "WORD00001"}},
                    LimitCase{"Fix", long_list("pear\r\n"), {"fix"}},
                    LimitCase{"ImportIntoAListAtTheLimit", long_list(""), {"import"}}),
    [](const testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

// What goes to standard output counts: a write that fails is an error.
TEST(ListToolOutput, AFullDeviceIsAnError)
{
    TempDir dir;
    dir.write("dic.txt", "PEAR\r\n");
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--help"}, {"show"}, {"check"}}) {
        RunOptions options = list_options(dir.path(), {});
        options.command = {"sh", "-c", "exec \"$@\" 2>&1 >/dev/full", "sh", list_binary()};
        options.command.insert(options.command.end(), args.begin(), args.end());
        RunResult run = run_piped(options);
        EXPECT_EQ(run.exit_code, 2) << args[0];
        EXPECT_EQ(run.out, "wordguess-list: standard output: No space left on device\n") << args[0];
    }
}

}  // namespace
