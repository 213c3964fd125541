// wordguess's arguments: --help and --version answer and end, anything else
// is refused by name with the usage; neither starts a game or touches a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogue.h"
#include "harness.h"

using namespace harness;
using namespace dialogue;

namespace {

const char USAGE[] = "usage: wordguess [--help | --version]\n";

// The refused argument named, then the usage.
std::string unknown_option(const std::string &option)
{
    return "wordguess: unknown option '" + option + "'\n" + USAGE;
}

std::string unexpected_argument(const std::string &arg)
{
    return "wordguess: unexpected argument '" + arg + "'\n" + USAGE;
}

// A Windows build writes its line ends as CR LF before the console is set up.
std::string without_cr(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The program with args in dir, one of its two outputs kept by the shell
// text (which names the program "$@").
RunResult run_with(const TempDir &dir, const std::vector<std::string> &args, const char *keep)
{
    RunOptions options;
    options.dir = dir.path();
    options.input = "1\n3\n";
    options.command = {"sh", "-c", keep, "sh"};
    for (const std::string &word : program_command())
        options.command.push_back(word);
    for (const std::string &arg : args)
        options.command.push_back(arg);
    RunResult run = run_piped(options);
    run.out = without_cr(run.out);
    return run;
}

bool folder_empty(const TempDir &dir)
{
    return std::filesystem::is_empty(dir.path());
}

struct ArgumentsCase {
    const char *name;
    std::vector<std::string> args;
    int exit_code;
    const char *out_begins;  // standard output begins with it
    std::string err;         // all of standard error
};

class CommandLine : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLine, AnsweredWithoutAGameOrAFile)
{
    const ArgumentsCase &c = GetParam();
    TempDir dir;
    RunResult out = run_with(dir, c.args, "exec \"$@\" 2>/dev/null");
    RunResult err = run_with(dir, c.args, "exec \"$@\" 2>&1 >/dev/null");
    EXPECT_EQ(out.out.substr(0, strlen(c.out_begins)), c.out_begins) << out.out;
    EXPECT_EQ(out.out.find(MENU_PROMPT), std::string::npos) << out.out;
    EXPECT_EQ(err.out, c.err);
    EXPECT_EQ(out.exit_code, c.exit_code);
    EXPECT_EQ(err.exit_code, c.exit_code);
    EXPECT_TRUE(folder_empty(dir));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    testing::Values(ArgumentsCase{"Help", {"--help"}, 0, USAGE, ""},
                    ArgumentsCase{"Version", {"--version"}, 0, "wordguess " WORDGUESS_VERSION "\n", ""},
                    ArgumentsCase{"UnknownOption", {"--bogus"}, 2, "", unknown_option("--bogus")},
                    ArgumentsCase{"ShortOption", {"-h"}, 2, "", unknown_option("-h")},
                    ArgumentsCase{"OptionWithValue", {"--help=x"}, 2, "", unknown_option("--help=x")},
                    ArgumentsCase{"Word", {"play"}, 2, "", unexpected_argument("play")},
                    ArgumentsCase{"Empty", {""}, 2, "", unexpected_argument("")},
                    ArgumentsCase{"Dash", {"-"}, 2, "", unexpected_argument("-")},
                    ArgumentsCase{"HelpAndMore", {"--help", "x"}, 2, "", unexpected_argument("x")},
                    ArgumentsCase{"HelpAndVersion", {"--help", "--version"}, 2, "",
                                  unexpected_argument("--version")},
                    ArgumentsCase{"VersionAndUnknown", {"--version", "-x"}, 2, "", unknown_option("-x")},
                    ArgumentsCase{"UnknownFirst", {"-x", "--help"}, 2, "", unknown_option("-x")}),
    [](const testing::TestParamInfo<ArgumentsCase> &info) { return std::string(info.param.name); });

// The version is the whole output; the help names both options, in ASCII,
// and ends its last line.
TEST(CommandLine, HelpAndVersionWhole)
{
    TempDir dir;
    RunResult version = run_with(dir, {"--version"}, "exec \"$@\" 2>/dev/null");
    EXPECT_EQ(version.out, "wordguess " WORDGUESS_VERSION "\n");
    RunResult help = run_with(dir, {"--help"}, "exec \"$@\" 2>/dev/null");
    for (const char *option : {"\n--help ", "\n--version "})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_TRUE(std::all_of(help.out.begin(), help.out.end(),
                            [](char c) { return c == '\n' || (c >= ' ' && c <= '~'); }))
        << help.out;
    EXPECT_EQ(help.out.back(), '\n');
}

// A help that could not be written is no help given.
TEST(CommandLine, HelpToAFullDeviceFails)
{
    // Wine takes the write to the device for done: nothing to see there.
    if (getenv("WORDGUESS_RUNNER"))
        GTEST_SKIP() << "a Linux device, seen through wine";
    TempDir dir;
    EXPECT_EQ(run_with(dir, {"--help"}, "exec \"$@\" >/dev/full").exit_code, 2);
    EXPECT_EQ(run_with(dir, {"--version"}, "exec \"$@\" >/dev/full").exit_code, 2);
}

// No argument: the game, as ever.
TEST(CommandLine, NoArgumentPlays)
{
    TempDir dir;
    RunResult run = run_piped(dir.path(), "1\n");
    EXPECT_EQ(run.out, menu() + NO_WORDS + menu());
    EXPECT_EQ(run.exit_code, 1);
}

}  // namespace
