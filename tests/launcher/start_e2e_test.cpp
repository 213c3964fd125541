// wordguess-start: the folder it plays in, the one copy of the starter list
// it puts there, and the folders it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogue.h"
#include "harness.h"

using namespace harness;
using namespace dialogue;

namespace {

const int REFUSED = 2;

std::string starter_list()
{
    std::ifstream in(WORDGUESS_STARTER_LIST, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "@" in a variable's value stands for the test's folder.
std::vector<std::string> with_folder(std::vector<std::string> vars, const TempDir &dir)
{
    for (std::string &var : vars) {
        size_t at = var.find('@');
        if (at != std::string::npos)
            var.replace(at, 1, dir.path());
    }
    return vars;
}

// Runs the launcher in dir through pipes, its messages joined to the game's
// output, with no folder variable of the tests' own environment: only vars.
RunResult run_start(const TempDir &dir, const std::vector<std::string> &vars,
                    const std::string &input)
{
    RunOptions options;
    options.dir = dir.path();
    options.input = input;
    options.command = {"env", "-u", "HOME", "-u", "XDG_DATA_HOME", "-u", "WORDGUESS_HOME", "-u",
                       "CDPATH"};
    for (const std::string &var : with_folder(vars, dir))
        options.command.push_back(var);
    for (const char *word : {"sh", "-c", "exec \"$0\" 2>&1", WORDGUESS_START})
        options.command.push_back(word);
    return run_piped(options);
}

std::string seeded_message(const std::string &list, const std::string &seed)
{
    return "wordguess-start: word list " + list + ", copied from " + seed + "\n";
}

struct FolderCase {
    const char *name;
    std::vector<std::string> vars;
    const char *folder;   // where the game plays, within the test's folder
    const char *printed;  // as the message names it, "@" for the test's folder
};

void PrintTo(const FolderCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartFolder : public testing::TestWithParam<FolderCase> {};

// The first start copies the starter list and plays there; the next one
// plays on the words the player has, and the starter list stays as it is.
TEST_P(StartFolder, SeededOnceThenPlayedIn)
{
    const FolderCase &c = GetParam();
    TempDir dir;
    // A folder of the same name where CDPATH points must not be taken.
    mkdir(dir.file("elsewhere").c_str(), 0755);
    mkdir(dir.file("elsewhere/-mine").c_str(), 0755);
    std::string list = std::string(c.folder) + "/dic.txt";
    std::string printed = with_folder({c.printed}, dir)[0] + "/dic.txt";

    RunResult first = run_start(dir, c.vars, "3\n");
    // The launcher names the starter list by its real path.
    std::string starter = std::filesystem::canonical(WORDGUESS_STARTER_LIST).string();
    EXPECT_EQ(first.out, seeded_message(printed, starter) + menu());
    EXPECT_EQ(first.exit_code, 1);
    EXPECT_EQ(dir.read(list), starter_list());

    RunResult second = run_start(dir, c.vars, "2\ndog\n");
    EXPECT_EQ(second.out, one_add(saved("DOG")));
    EXPECT_EQ(dir.read(list), starter_list() + "DOG\r\n");
    EXPECT_FALSE(dir.exists("elsewhere/-mine/dic.txt"));
    EXPECT_FALSE(dir.exists("dic.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartFolder,
    testing::Values(
        FolderCase{"HomeAlone", {"HOME=@"}, ".local/share/wordguess", "@/.local/share/wordguess"},
        FolderCase{"DataHome",
                   {"HOME=@", "XDG_DATA_HOME=@/data"},
                   "data/wordguess",
                   "@/data/wordguess"},
        FolderCase{"RelativeDataHomeIgnored",
                   {"HOME=@", "XDG_DATA_HOME=data"},
                   ".local/share/wordguess",
                   "@/.local/share/wordguess"},
        FolderCase{"OwnFolderFirst",
                   {"HOME=@", "XDG_DATA_HOME=@/data", "WORDGUESS_HOME=@/my words"},
                   "my words",
                   "@/my words"},
        FolderCase{"OwnFolderWithoutHome", {"WORDGUESS_HOME=@/w"}, "w", "@/w"},
        FolderCase{"RelativeOwnFolderNotFromCdpath",
                   {"WORDGUESS_HOME=-mine", "CDPATH=@/elsewhere"},
                   "-mine",
                   "./-mine"}),
    [](const testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.name); });

TEST(StartFolder, EarlierPlayFolderSeedsTheNewOne)
{
    TempDir dir;
    mkdir(dir.file(".local").c_str(), 0755);
    mkdir(dir.file(".local/share").c_str(), 0755);
    mkdir(dir.file(".local/share/wordguess").c_str(), 0755);
    mkdir(dir.file(".local/share/wordguess/play").c_str(), 0755);
    dir.write(".local/share/wordguess/play/dic.txt", "OWN\r\n");
    RunResult run = run_start(dir, {"HOME=@"}, "3\n");
    std::string folder = dir.path() + "/.local/share/wordguess";
    EXPECT_EQ(run.out, seeded_message(folder + "/dic.txt", folder + "/play/dic.txt") + menu());
    EXPECT_EQ(dir.read(".local/share/wordguess/dic.txt"), "OWN\r\n");
}

// A list the player has, even an empty one, is never replaced.
TEST(StartFolder, ListThereIsKept)
{
    TempDir dir;
    mkdir(dir.file("w").c_str(), 0755);
    dir.write("w/dic.txt", "");
    RunResult run = run_start(dir, {"WORDGUESS_HOME=@/w"}, "1\n");
    EXPECT_EQ(run.out, menu() + NO_WORDS + menu());
    EXPECT_EQ(dir.read("w/dic.txt"), "");
}

struct RefusalCase {
    const char *name;
    std::vector<std::string> vars;
    const char *message;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(StartRefused, SaysWhyAndStartsNoGame)
{
    TempDir dir;
    dir.write("file", "");
    RunResult run = run_start(dir, GetParam().vars, "3\n");
    EXPECT_NE(run.out.find(with_folder({GetParam().message}, dir)[0]), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find(MENU_PROMPT), std::string::npos);
    EXPECT_EQ(run.exit_code, REFUSED);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartRefused,
    testing::Values(
        RefusalCase{"FolderUnderAFile",
                    {"WORDGUESS_HOME=@/file/w"},
                    "wordguess-start: cannot make the folder @/file/w to play in; "
                    "set WORDGUESS_HOME to another folder\n"},
        RefusalCase{"NoHome",
                    {},
                    "wordguess-start: HOME is not set: set WORDGUESS_HOME to the folder to "
                    "play in\n"}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

}  // namespace
