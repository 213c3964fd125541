// wordguess-list show: the words the game counts, in its order, readable
// in the terminal's encoding; and check reading standard input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "list_run.h"

using namespace harness;

namespace {

const std::vector<std::string> UTF8_LOCALE = {"LANG=C.UTF-8"};
// A codeset that is not UTF-8: the words' bytes go out unchanged.
const std::vector<std::string> PLAIN_LOCALE = {"LANG=C"};

RunResult run_in(const std::vector<std::string> &env, const std::string &dir,
                 const std::vector<std::string> &args, const std::string &input = "")
{
    RunOptions options = list_options(dir, args, input);
    options.env.insert(options.env.end(), env.begin(), env.end());
    return run_piped(options);
}

// Every kind of word the game meets: CR LF and bare LF lines, several on a
// line, a Korean word, bytes that are no CP949 character, a control byte,
// a backslash, a word over 39 bytes (not counted), a blank line, and words
// after a 0x1A (not read).
const std::string LIST = "CAT\r\n"
                         "\xB0\xA1\xB3\xAA DOG\n"
                         "A\xFF\x80Z \xB0 x\\y \x1B[2J\r\n" +
                         std::string(40, 'L') + "\r\n"
                         "\r\n"
                         "EMU\r\n\x1A" "HIDDEN\r\n";

struct ShowCase {
    const char *name;
    std::vector<std::string> env;
    std::vector<std::string> args;
    std::string out;
};

void PrintTo(const ShowCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListToolShow : public testing::TestWithParam<ShowCase> {};

TEST_P(ListToolShow, TheWordsTheGameCounts)
{
    const ShowCase &c = GetParam();
    TempDir dir;
    dir.write("dic.txt", LIST);
    RunResult run = run_in(c.env, dir.path(), c.args);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dir.read("dic.txt"), LIST);
    // Standard input, by -, gives the same.
    std::vector<std::string> piped = c.args;
    piped.push_back("-");
    EXPECT_EQ(run_in(c.env, dir.path(), piped, LIST).out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListToolShow,
    testing::Values(
        ShowCase{"Utf8", UTF8_LOCALE, {"show"},
                 "CAT\n가나\nDOG\nA\\xFF\\x80Z\n\\xB0\nx\\x5Cy\n\\x1B[2J\nEMU\n"},
        ShowCase{"Utf8Numbered", UTF8_LOCALE, {"show", "-n"},
                 "1\tCAT\n2\t가나\n2\tDOG\n3\tA\\xFF\\x80Z\n3\t\\xB0\n3\tx\\x5Cy\n"
                 "3\t\\x1B[2J\n6\tEMU\n"},
        ShowCase{"BytesUnchanged", PLAIN_LOCALE, {"show"},
                 "CAT\n\xB0\xA1\xB3\xAA\nDOG\nA\\xFF\\x80Z\n\\xB0\nx\\x5Cy\n\\x1B[2J\nEMU\n"}),
    [](const testing::TestParamInfo<ShowCase> &info) { return std::string(info.param.name); });

TEST(ListToolShowMore, AsManyWordsAsCheckCounts)
{
    TempDir dir;
    std::string list;
    for (int i = 0; i < 3000; i++)
        list.append("W").append(std::to_string(i)).append(i % 7 ? " " : "\r\n");
    dir.write("dic.txt", list);
    RunResult show = run_list(dir.path(), {"show"});
    size_t lines = 0;
    for (char c : show.out)
        lines += c == '\n';
    EXPECT_EQ(lines, 3000u);
    EXPECT_EQ(show.out.substr(0, 6), "W0\nW1\n");
    EXPECT_EQ(run_list(dir.path(), {"check"}).out.substr(0, 19), "dic.txt: 3000 words");
}

// A UTF-8 signature shows as its bytes, not as the CP949 character they
// make, in either encoding.
TEST(ListToolShowMore, SignatureAsItsBytes)
{
    TempDir dir;
    dir.write("dic.txt", "\xEF\xBB\xBF" "APPLE\r\n\xEF\xBB\xBF\r\n");
    EXPECT_EQ(run_in(UTF8_LOCALE, dir.path(), {"show"}).out,
              "\\xEF\\xBB\\xBFAPPLE\n\xE7\x99\xA4\\xBF\n");
    EXPECT_EQ(run_in(PLAIN_LOCALE, dir.path(), {"show"}).out,
              "\\xEF\\xBB\\xBFAPPLE\n\xEF\xBB\\xBF\n");
    // Only the first word's: after a first word over 39 bytes, not shown.
    dir.write("dic.txt", "\xEF\xBB\xBF" + std::string(40, 'L') + "\r\n\xEF\xBB\xBF\r\n");
    EXPECT_EQ(run_in(PLAIN_LOCALE, dir.path(), {"show"}).out, "\xEF\xBB\\xBF\n");
}

// A word carried over a block's end is shown from its own bytes alone: a
// one-byte word carried after a longer one is no character with what
// the longer one left behind.
TEST(ListToolShowMore, WordsCarriedOverBlockEnds)
{
    const size_t BLOCK = 64 * 1024;
    std::string list;
    while (list.size() < BLOCK - 2)
        list += list.size() + 8 < BLOCK - 2 ? "FILLER\r\n" : "A\r\n";
    list.resize(BLOCK - 2, 'A');
    list += "\xB0\xA1\xB0\xA1\r\n";  // across the first block's end
    while (list.size() < 2 * BLOCK - 1)
        list += list.size() + 8 < 2 * BLOCK - 1 ? "FILLER\r\n" : "A\r\n";
    list.resize(2 * BLOCK - 1, ' ');
    list += "\xB0\r\nEND\r\n";  // the second block's last byte
    TempDir dir;
    dir.write("dic.txt", list);
    std::string out = run_in(UTF8_LOCALE, dir.path(), {"show"}).out;
    EXPECT_NE(out.find("\n가가\n"), std::string::npos);
    EXPECT_NE(out.find("\n\\xB0\nEND\n"), std::string::npos) << out.substr(out.size() - 40);
}

TEST(ListToolShowMore, Refusals)
{
    TempDir dir;
    mkdir(dir.file("folder").c_str(), 0755);
    struct Refusal {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string SEE_HELP = " (see wordguess-list --help)\n";
    for (const Refusal &r : std::vector<Refusal>{
             {{"show"}, "dic.txt: No such file or directory\n"},
             {{"show", "none.txt"}, "none.txt: No such file or directory\n"},
             {{"show", "folder"}, "folder: is a folder\n"},
             {{"show", "-x"}, "unknown option -x" + SEE_HELP},
             {{"show", "a", "b"}, "show takes one file: b is one too many" + SEE_HELP}}) {
        RunResult run = run_list(dir.path(), r.args);
        EXPECT_EQ(run.out, "wordguess-list: " + r.message);
        EXPECT_EQ(run.exit_code, 2);
    }
    EXPECT_FALSE(dir.exists("dic.txt"));
}

// check - reads standard input, a pipe, as it reads a file: both passes.
TEST(ListToolCheckStandardInput, SameReportAsTheFile)
{
    TempDir dir;
    const std::string list = "CAT\r\nDOG\nCAT\r\nCat";
    dir.write("dic.txt", list);
    RunResult file = run_list(dir.path(), {"check"});
    RunResult piped = run_list(dir.path(), {"check", "-"}, list);
    std::string expected = file.out;
    for (size_t at; (at = expected.find("dic.txt")) != std::string::npos;)
        expected.replace(at, 7, "standard input");
    EXPECT_EQ(piped.out, expected);
    EXPECT_NE(piped.out.find("standard input:3: CAT again, first on line 1\n"), std::string::npos)
        << piped.out;
    EXPECT_EQ(piped.exit_code, 1);
    EXPECT_EQ(run_list(dir.path(), {"check", "-"}, "CAT\r\n").exit_code, 0);
}

}  // namespace
