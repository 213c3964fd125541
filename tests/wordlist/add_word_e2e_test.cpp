// Adding a word (menu choice 2), driven through pipes on small word lists:
// what the program prints and what dic.txt holds afterwards, byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "dialogue.h"
#include "harness.h"

using namespace harness;
using namespace dialogue;

namespace {

const std::string &PROMPT = ADD_PROMPT;

const std::optional<std::string> NO_FILE;

struct AddCase {
    const char *name;
    std::optional<std::string> before;  // dic.txt, or none
    std::string typed;                  // the line, without its line feed
    std::string answer;                 // printed after the prompt
    std::optional<std::string> after;
};

void PrintTo(const AddCase &c, std::ostream *os)
{
    *os << c.name;
}

class AddWord : public testing::TestWithParam<AddCase> {};

TEST_P(AddWord, AnswersAndLeavesTheList)
{
    const AddCase &c = GetParam();
    TempDir dir;
    if (c.before)
        dir.write("dic.txt", *c.before);
    RunResult run = run_piped(dir.path(), "2\n" + c.typed + "\n");
    EXPECT_EQ(run.out, one_add(c.answer));
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exit_code, 1);
    ASSERT_EQ(dir.exists("dic.txt"), c.after.has_value());
    if (c.after) {
        EXPECT_EQ(dir.read("dic.txt"), *c.after);
    }
}

const std::string A39(39, 'a');
const std::string A40(40, 'a');

INSTANTIATE_TEST_SUITE_P(
    Table, AddWord,
    testing::Values(
        AddCase{"UpperCasedAfterTheLastLine", "PEAR\r\n", "apple", saved("APPLE"),
                "PEAR\r\nAPPLE\r\n"},
        AddCase{"MissingFileCreated", NO_FILE, "apple", saved("APPLE"), "APPLE\r\n"},
        AddCase{"AnyCaseExists", "APPLE\r\nPEAR\r\n", "Apple", EXISTS, "APPLE\r\nPEAR\r\n"},
        AddCase{"LastWordWithoutLineEndExists", "PEAR\r\nAPPLE", "apple", EXISTS,
                "PEAR\r\nAPPLE"},
        AddCase{"LowerCaseWordIsNoMatch", "apple\r\n", "apple", saved("APPLE"),
                "apple\r\nAPPLE\r\n"},
        AddCase{"LastLineEndRepaired", "PEAR", "apple", saved("APPLE"), "PEAR\r\nAPPLE\r\n"},
        AddCase{"OneByteListRepaired", "A", "b", saved("B"), "A\r\nB\r\n"},
        AddCase{"BareLineFeedIsALineEnd", "PEAR\n", "apple", saved("APPLE"),
                "PEAR\nAPPLE\r\n"},
        AddCase{"TrailingMarkRemoved", "PEAR\r\n\x1A", "apple", saved("APPLE"),
                "PEAR\r\nAPPLE\r\n"},
        AddCase{"TrailingMarkRemovedThenLineEndRepaired", "PEAR\x1A", "apple", saved("APPLE"),
                "PEAR\r\nAPPLE\r\n"},
        AddCase{"OnlyAMark", "\x1A", "apple", saved("APPLE"), "APPLE\r\n"},
        AddCase{"WordBeforeAMarkExists", "APPLE\r\n\x1A\r\nPEAR\r\n", "apple", EXISTS,
                "APPLE\r\n\x1A\r\nPEAR\r\n"},
        AddCase{"MiddleMarkRefused", "PEAR\r\n\x1A\r\nAPPLE\r\n", "apple", NOT_SAVED,
                "PEAR\r\n\x1A\r\nAPPLE\r\n"},
        AddCase{"TwoMarksAtTheEndRefused", "PEAR\r\n\x1A\x1A", "apple", NOT_SAVED,
                "PEAR\r\n\x1A\x1A"},
        AddCase{"TypedMarkRefused", NO_FILE, "ap\x1Ale", NOT_SAVED, NO_FILE},
        // After it, the mark would hide the word and every later line.
        AddCase{"TypedMarkRefusedInAList", "PEAR\r\n", "AB\x1A" "CD", NOT_SAVED, "PEAR\r\n"},
        AddCase{"LongestLineStored", NO_FILE, A39, saved(std::string(39, 'A')),
                std::string(39, 'A') + "\r\n"},
        AddCase{"LongerLineRefused", NO_FILE, A40, TOO_LONG, NO_FILE},
        AddCase{"MuchLongerLineRefused", "PEAR\r\n", std::string(10000, 'b'), TOO_LONG,
                "PEAR\r\n"},
        AddCase{"BlanksKept", "PEAR\r\n", "  ice cream", saved("  ICE CREAM"),
                "PEAR\r\n  ICE CREAM\r\n"},
        AddCase{"EmptyLineAppended", NO_FILE, "", saved(""), "\r\n"},
        // The second byte of a double-byte character may be a to z.
        AddCase{"LettersInsideDoubleBytesUpperCased", NO_FILE, "\x81\x61z\xB0\xA1",
                saved("\x81\x41Z\xB0\xA1"), "\x81\x41Z\xB0\xA1\r\n"}),
    [](const testing::TestParamInfo<AddCase> &info) { return std::string(info.param.name); });

TEST(AddWordTwice, SecondEntryInAnyCaseExists)
{
    TempDir dir;
    RunResult run = run_piped(dir.path(), "2\napple\n2\nApple\n");
    EXPECT_EQ(run.out, menu() + PROMPT + saved("APPLE") + menu() + PROMPT + EXISTS + menu());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(dir.read("dic.txt"), "APPLE\r\n");
}

TEST(AddWordFailure, DirectoryNamedDicTxtIsNotSaved)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("dic.txt").c_str(), 0755), 0);
    RunResult run = run_piped(dir.path(), "2\napple\n");
    EXPECT_EQ(run.out, one_add(NOT_SAVED));
    EXPECT_EQ(run.exit_code, 1);
    struct stat st;
    ASSERT_EQ(stat(dir.file("dic.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

struct WriteFailure {
    const char *name;
    std::string before;
    rlim_t size_limit;  // the largest file the program may write
};

void PrintTo(const WriteFailure &c, std::ostream *os)
{
    *os << c.name;
}

class AddWordWriteFailure : public testing::TestWithParam<WriteFailure> {};

// The file is left as it was, whatever part of the line got written.
TEST_P(AddWordWriteFailure, IsNotSavedAndLeavesTheFile)
{
    const WriteFailure &c = GetParam();
    TempDir dir;
    dir.write("dic.txt", c.before);
    RunOptions options;
    options.dir = dir.path();
    options.input = "2\napple\n";
    rlim_t limit = c.size_limit;
    options.in_child = [limit] { limit_file_size(limit, SIG_IGN); };
    RunResult run = run_piped(options);
    EXPECT_EQ(run.out, one_add(NOT_SAVED));
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(dir.read("dic.txt"), c.before);
}

// A size limit set as a shell's ulimit sets it, the signal it sends left
// as it was: the game says the word was not saved and goes on.
TEST(AddWordFailure, AtASizeLimitTheGameSaysSoAndGoesOn)
{
    if (getenv("WORDGUESS_PROGRAM"))
        GTEST_SKIP() << "a Windows program knows no size limit's signal to ignore";
    TempDir dir;
    std::string before;
    while (before.size() < 16384)
        before += "PEAR\r\n";
    dir.write("dic.txt", before);
    RunOptions options;
    options.dir = dir.path();
    options.input = "2\napple\n";
    options.in_child = [] { limit_file_size(16384, SIG_DFL); };
    RunResult run = run_piped(options);
    EXPECT_EQ(run.out, one_add(NOT_SAVED));
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(dir.read("dic.txt"), before);
}

// An add in which no byte can be written to the file.
RunResult add_writing_nothing(const TempDir &dir)
{
    RunOptions options;
    options.dir = dir.path();
    options.input = "2\napple\n";
    options.in_child = [] { limit_file_size(0, SIG_IGN); };
    return run_piped(options);
}

// A list the add made for the word is removed again when the word could
// not be saved: no empty dic.txt is left behind.
TEST(AddWordFailure, FailedWriteToANewListLeavesNoFile)
{
    TempDir dir;
    RunResult run = add_writing_nothing(dir);
    EXPECT_EQ(run.out, one_add(NOT_SAVED));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_FALSE(dir.exists("dic.txt"));
}

// Through a link to a missing file, the file made at its end goes again;
// the link stays.
TEST(AddWordFailure, FailedWriteThroughALinkLeavesTheLinkAlone)
{
    // Under a runner such as wine the link is the host's, not one the
    // program can see as a link.
    if (getenv("WORDGUESS_RUNNER"))
        GTEST_SKIP() << "a POSIX link";
    TempDir dir;
    ASSERT_EQ(symlink("list.txt", dir.file("dic.txt").c_str()), 0);
    RunResult run = add_writing_nothing(dir);
    EXPECT_EQ(run.out, one_add(NOT_SAVED));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_FALSE(dir.exists("list.txt"));
    struct stat st;
    ASSERT_EQ(lstat(dir.file("dic.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddWordWriteFailure,
    testing::Values(WriteFailure{"NothingWritten", "PEAR\r\n", 6},
                    WriteFailure{"PartOfTheWordWritten", "PEAR\r\n", 9},
                    WriteFailure{"OnlyTheRepairWritten", "PEAR", 6},
                    WriteFailure{"MarkRemovedThenPartWritten", "PEAR\r\n\x1A", 8}),
    [](const testing::TestParamInfo<WriteFailure> &info) { return std::string(info.param.name); });

// Splits what follows the list into lines; every line must end in CR LF
// and hold no other CR or LF.
std::vector<std::string> added_lines(const std::string &rest)
{
    size_t malformed;
    std::vector<std::string> lines = crlf_lines(rest, &malformed);
    EXPECT_EQ(malformed, 0u) << "unfinished or mixed lines in: " << rest;
    return lines;
}

// Holds forked copies until all of them are ready, then lets them go at
// once: each tells it is ready and waits for its byte.
struct StartingGate {
    int ready[2];
    int go[2];

    StartingGate()
    {
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(go, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
    }
    ~StartingGate()
    {
        for (int fd : {ready[0], ready[1], go[0], go[1]})
            close(fd);
    }
    void wait_in_child() const
    {
        char byte = 0;
        if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1)
            _exit(125);
    }
    void open_for(int copies) const
    {
        char byte;
        for (int i = 0; i < copies; i++)
            ASSERT_EQ(read(ready[0], &byte, 1), 1);
        std::string bytes(copies, 'g');
        ASSERT_EQ(write(go[1], bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }
};

TEST(AddWordTogether, EightCopiesAtOnceLoseNothingAndAddNothingTwice)
{
    TempDir dir;
    // A long list keeps each duplicate check busy, so that the copies overlap.
    std::string list;
    for (int i = 0; i < 1000000; i++)
        list += "WORD" + std::to_string(i) + "\r\n";
    dir.write("dic.txt", list);

    const int copies = 8;
    StartingGate gate;
    std::vector<RunResult> runs(copies);
    std::vector<std::thread> threads;
    for (int i = 0; i < copies; i++) {
        threads.emplace_back([&, i] {
            RunOptions options;
            options.dir = dir.path();
            options.input = "2\nSHARED\n2\nOWN" + std::to_string(i) + "\n";
            options.in_child = [&gate] { gate.wait_in_child(); };
            runs[i] = run_piped(options);
        });
    }
    gate.open_for(copies);
    for (std::thread &thread : threads)
        thread.join();

    int shared_saved = 0;
    std::vector<std::string> expected = {"SHARED"};
    for (int i = 0; i < copies; i++) {
        std::string own = "OWN" + std::to_string(i);
        expected.push_back(own);
        bool saved_shared = runs[i].out.find(saved("SHARED")) != std::string::npos;
        shared_saved += saved_shared;
        EXPECT_EQ(runs[i].out, menu() + PROMPT + (saved_shared ? saved("SHARED") : EXISTS) +
                                   menu() + PROMPT + saved(own) + menu())
            << "copy " << i;
        EXPECT_EQ(runs[i].exit_code, 1) << "copy " << i;
    }
    EXPECT_EQ(shared_saved, 1);

    std::string after = dir.read("dic.txt");
    ASSERT_GE(after.size(), list.size());
    ASSERT_EQ(after.substr(0, list.size()), list);
    std::vector<std::string> lines = added_lines(after.substr(list.size()));
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

}  // namespace
