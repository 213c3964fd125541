// wordguess-start: the folder it plays in, the one copy of the starter list
// it puts there, and the folders it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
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

// Runs the launcher with args in dir through pipes, inside the shell text
// around (which names it "$0" "$@"), with no folder or locale variable of
// the tests' own environment: only vars.
RunResult run_launcher(const TempDir &dir, const std::vector<std::string> &vars,
                       const std::string &input, const char *around,
                       const std::vector<std::string> &args)
{
    RunOptions options;
    options.dir = dir.path();
    options.input = input;
    options.command = {"env"};
    for (const char *name : {"HOME", "XDG_DATA_HOME", "WORDGUESS_HOME", "CDPATH", "LC_ALL",
                             "LC_MESSAGES", "LC_CTYPE", "LANG", "LANGUAGE"}) {
        options.command.push_back("-u");
        options.command.push_back(name);
    }
    for (const std::string &var : with_folder(vars, dir))
        options.command.push_back(var);
    for (const char *word : {"sh", "-c", around, WORDGUESS_START})
        options.command.push_back(word);
    for (const std::string &arg : args)
        options.command.push_back(arg);
    return run_piped(options);
}

// Its messages joined to the game's output.
RunResult run_start(const TempDir &dir, const std::vector<std::string> &vars,
                    const std::string &input, const std::vector<std::string> &args = {})
{
    return run_launcher(dir, vars, input, "exec \"$0\" \"$@\" 2>&1", args);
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

const char USAGE[] = "usage: wordguess-start [--wait-on-error | --help | --version]\n";

// The refused argument named, then the usage.
std::string unknown_option(const std::string &option)
{
    return "wordguess-start: unknown option '" + option + "'\n" + USAGE;
}

std::string unexpected_argument(const std::string &arg)
{
    return "wordguess-start: unexpected argument '" + arg + "'\n" + USAGE;
}

struct ArgumentsCase {
    const char *name;
    std::vector<std::string> args;
    int exit_code;
    std::string begins;  // what the output begins with; all of it when refused
};

class StartArguments : public testing::TestWithParam<ArgumentsCase> {};

// The help and the version are printed and the arguments it does not
// know refused by name, all before the folder is made or any list copied.
TEST_P(StartArguments, AnsweredWithoutTouchingAFile)
{
    const ArgumentsCase &c = GetParam();
    TempDir dir;
    RunResult run = run_start(dir, {"HOME=@"}, "3\n", c.args);
    EXPECT_EQ(run.out.substr(0, c.begins.size()), c.begins) << run.out;
    EXPECT_EQ(run.out.find(MENU_PROMPT), std::string::npos) << run.out;
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_FALSE(dir.exists(".local"));
    if (c.exit_code != 0) {
        EXPECT_EQ(run.out, c.begins);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartArguments,
    testing::Values(
        ArgumentsCase{"Help", {"--help"}, 0, USAGE},
        ArgumentsCase{"Version", {"--version"}, 0, "wordguess-start " WORDGUESS_VERSION "\n"},
        ArgumentsCase{"UnknownOption", {"--bogus"}, REFUSED, unknown_option("--bogus")},
        ArgumentsCase{"ShortOption", {"-h"}, REFUSED, unknown_option("-h")},
        ArgumentsCase{"Word", {"play"}, REFUSED, unexpected_argument("play")},
        ArgumentsCase{"Empty", {""}, REFUSED, unexpected_argument("")},
        ArgumentsCase{"Dash", {"-"}, REFUSED, unexpected_argument("-")},
        ArgumentsCase{"HelpAndMore", {"--help", "--version"}, REFUSED,
                      unexpected_argument("--version")},
        ArgumentsCase{"WaitTwice", {"--wait-on-error", "--wait-on-error"}, REFUSED,
                      unexpected_argument("--wait-on-error")},
        ArgumentsCase{"WaitAndUnknown", {"--wait-on-error", "-x"}, REFUSED, unknown_option("-x")},
        ArgumentsCase{"UnknownFirst", {"-x", "--help"}, REFUSED, unknown_option("-x")},
        // A format's own % is no conversion in the name.
        ArgumentsCase{"Percent", {"--%s%n"}, REFUSED, unknown_option("--%s%n")}),
    [](const testing::TestParamInfo<ArgumentsCase> &info) { return std::string(info.param.name); });

// Under a Korean locale the refusal and the usage are Korean.
TEST(StartArguments, RefusedInKorean)
{
    TempDir dir;
    const std::string usage = "사용법: wordguess-start [--wait-on-error | --help | --version]\n";
    RunResult run = run_start(dir, {"HOME=@", "LANG=ko_KR.UTF-8"}, "", {"--bogus"});
    EXPECT_EQ(run.out, "wordguess-start: 모르는 옵션 '--bogus'\n" + usage);
    EXPECT_EQ(run.exit_code, REFUSED);
    run = run_start(dir, {"HOME=@", "LANG=ko_KR.UTF-8"}, "", {"play"});
    EXPECT_EQ(run.out, "wordguess-start: 받지 않는 인자 'play'\n" + usage);
    EXPECT_EQ(run.exit_code, REFUSED);
}

TEST(StartArguments, HelpNamesEveryOption)
{
    TempDir dir;
    RunResult run = run_start(dir, {"HOME=@"}, "", {"--help"});
    for (const char *option : {"--wait-on-error", "--help", "--version"})
        EXPECT_NE(run.out.find(std::string("\n") + option + " "), std::string::npos) << option;
}

struct LanguageCase {
    const char *name;
    std::vector<std::string> vars;
    std::string refused;  // the message when HOME is not set
};

const char NO_HOME_ENGLISH[] =
    "wordguess-start: HOME is not set: set WORDGUESS_HOME to the folder to play in\n";
const char NO_HOME_KOREAN[] =
    "wordguess-start: HOME이 설정되어 있지 않습니다. 게임할 폴더를 WORDGUESS_HOME으로 "
    "정하십시오\n";

class StartLanguage : public testing::TestWithParam<LanguageCase> {};

// Korean as the C library picks the language, in the code set the game
// writes on a terminal of that locale.
TEST_P(StartLanguage, MessagesInTheLocalesLanguage)
{
    TempDir dir;
    RunResult run = run_start(dir, GetParam().vars, "3\n");
    EXPECT_EQ(run.out, GetParam().refused);
    EXPECT_EQ(run.exit_code, REFUSED);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartLanguage,
    testing::Values(
        LanguageCase{"KoreanUtf8", {"LANG=ko_KR.UTF-8"}, NO_HOME_KOREAN},
        LanguageCase{"KoreanWithoutCodeSet", {"LANG=ko_KR"}, NO_HOME_KOREAN},
        LanguageCase{"KoreanCp949", {"LC_ALL=ko_KR.CP949"}, cp949(NO_HOME_KOREAN)},
        LanguageCase{"KoreanEucKr", {"LANG=ko_KR.eucKR"}, cp949(NO_HOME_KOREAN)},
        LanguageCase{"MessagesFromLcMessages",
                     {"LANG=C.UTF-8", "LC_MESSAGES=ko_KR.UTF-8"},
                     NO_HOME_KOREAN},
        LanguageCase{"LcAllFirst", {"LANG=ko_KR.UTF-8", "LC_ALL=C"}, NO_HOME_ENGLISH},
        LanguageCase{"English", {"LANG=en_GB.UTF-8"}, NO_HOME_ENGLISH},
        LanguageCase{"KoreanInAnUnknownCodeSet", {"LANG=ko_KR.ISO-2022-KR"}, NO_HOME_ENGLISH}),
    [](const testing::TestParamInfo<LanguageCase> &info) { return std::string(info.param.name); });

TEST(StartLanguage, SeededInKorean)
{
    TempDir dir;
    RunResult run = run_start(dir, {"WORDGUESS_HOME=@/w", "LANG=ko_KR.UTF-8"}, "3\n");
    std::string starter = std::filesystem::canonical(WORDGUESS_STARTER_LIST).string();
    EXPECT_EQ(run.out, "wordguess-start: 단어 목록 " + dir.path() + "/w/dic.txt: " + starter +
                           "에서 복사했습니다\n" + menu());
}

// From the desktop entry a failure waits for Enter, so that the terminal
// does not close over the message: the line that ends the wait is taken
// from the input, and what follows it is left for the next reader.
TEST(StartWaitOnError, FailureWaitsForEnter)
{
    TempDir dir;
    const char *then_rest = "\"$0\" \"$@\" 2>&1; echo \"ended $?\"; cat";
    RunResult run =
        run_launcher(dir, {"LANG=ko_KR.UTF-8"}, "\nrest\n", then_rest, {"--wait-on-error"});
    EXPECT_EQ(run.out, std::string(NO_HOME_KOREAN) + "Enter를 누르면 닫힙니다.\nended 2\nrest\n");

    RunResult english = run_launcher(dir, {}, "\nrest\n", then_rest, {"--wait-on-error"});
    EXPECT_EQ(english.out, std::string(NO_HOME_ENGLISH) + "Press Enter to close.\nended 2\nrest\n");
}

// Without it, and when the game starts, nothing is waited for or read.
TEST(StartWaitOnError, NoWaitOtherwise)
{
    TempDir dir;
    const char *then_rest = "\"$0\" \"$@\" 2>&1; echo \"ended $?\"; cat";
    RunResult plain = run_launcher(dir, {}, "\nrest\n", then_rest, {});
    EXPECT_EQ(plain.out, std::string(NO_HOME_ENGLISH) + "ended 2\n\nrest\n");

    RunResult played =
        run_launcher(dir, {"WORDGUESS_HOME=@/w"}, "3\n", then_rest, {"--wait-on-error"});
    EXPECT_EQ(played.out.substr(played.out.size() - 8), "ended 1\n") << played.out;
    EXPECT_NE(played.out.find(MENU_PROMPT), std::string::npos) << played.out;
}

}  // namespace
