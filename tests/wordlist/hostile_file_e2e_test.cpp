// dic.txt as something other than a plain readable file, and writes that
// fail: the program answers with its messages, never hangs, and never
// leaves a list it cannot read back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "dialogue.h"
#include "harness.h"

using namespace harness;
using namespace dialogue;

namespace {

const int QUICK_MS = 10000;  // none of these runs may take long

RunResult run_quickly(const TempDir &dir, const std::string &input,
                      std::function<void()> in_child = nullptr)
{
    RunOptions options;
    options.dir = dir.path();
    options.input = input;
    options.timeout_ms = QUICK_MS;
    options.in_child = std::move(in_child);
    return run_piped(options);
}

void expect_ended_by_end_of_input(const RunResult &run)
{
    EXPECT_FALSE(run.timed_out) << "hangs";
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exit_code, 1);
}

std::string file_type(const std::string &path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return "missing";
    if (S_ISLNK(st.st_mode))
        return "link";
    if (S_ISDIR(st.st_mode))
        return "folder";
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    return S_ISREG(st.st_mode) ? "file" : "other";
}

// Something that is no plain file stands where dic.txt should be.
struct OddFile {
    const char *name;
    std::function<void(const TempDir &)> make;
    const char *type;  // as file_type reports it
};

void PrintTo(const OddFile &c, std::ostream *os)
{
    *os << c.name;
}

class OddDicFile : public testing::TestWithParam<OddFile> {};

TEST_P(OddDicFile, HasNoWordsToDraw)
{
    TempDir dir;
    GetParam().make(dir);
    RunResult run = run_quickly(dir, "1\n");
    EXPECT_EQ(run.out, menu() + NO_WORDS + menu());
    expect_ended_by_end_of_input(run);
    EXPECT_EQ(file_type(dir.file("dic.txt")), GetParam().type);
}

TEST_P(OddDicFile, TakesNoWordAndSaysSo)
{
    TempDir dir;
    GetParam().make(dir);
    RunResult run = run_quickly(dir, "2\nowl\n");
    EXPECT_EQ(run.out, menu() + ADD_PROMPT + NOT_SAVED + menu());
    expect_ended_by_end_of_input(run);
    EXPECT_EQ(file_type(dir.file("dic.txt")), GetParam().type);
}

void link_to(const TempDir &dir, const std::string &target)
{
    ASSERT_EQ(symlink(target.c_str(), dir.file("dic.txt").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddDicFile,
    testing::Values(
        OddFile{"Folder", [](const TempDir &d) { mkdir(d.file("dic.txt").c_str(), 0755); }, "folder"},
        // The link's folder is missing too: there is nowhere to create it.
        OddFile{"DanglingLink", [](const TempDir &d) { link_to(d, "gone/list.txt"); }, "link"},
        // Opening a fifo waits for a writer that never comes.
        OddFile{"Fifo", [](const TempDir &d) { mkfifo(d.file("dic.txt").c_str(), 0644); }, "fifo"},
        // Endless to read; and a word written there is not kept.
        OddFile{"LinkToDevZero", [](const TempDir &d) { link_to(d, "/dev/zero"); }, "link"},
        OddFile{"LinkToDevNull", [](const TempDir &d) { link_to(d, "/dev/null"); }, "link"}),
    [](const testing::TestParamInfo<OddFile> &info) { return std::string(info.param.name); });

TEST(DicFile, DanglingLinkToAPlaceThatCanBeCreatedGetsTheWord)
{
    TempDir dir;
    link_to(dir, "list.txt");
    RunResult run = run_quickly(dir, "2\nowl\n");
    EXPECT_EQ(run.out, menu() + ADD_PROMPT + saved("OWL") + menu());
    expect_ended_by_end_of_input(run);
    EXPECT_EQ(file_type(dir.file("dic.txt")), "link");
    EXPECT_EQ(dir.read("list.txt"), "OWL\r\n");
}

// A file-size limit makes the write stop short: at the limit, or at once.
struct FailingWrite {
    const char *name;
    std::string dic;
    rlim_t limit;  // bytes the file may reach
};

void PrintTo(const FailingWrite &c, std::ostream *os)
{
    *os << c.name;
}

class WriteFails : public testing::TestWithParam<FailingWrite> {};

TEST_P(WriteFails, LeavesTheFileAsItWasAndSaysSo)
{
    const FailingWrite &c = GetParam();
    TempDir dir;
    dir.write("dic.txt", c.dic);
    rlim_t limit = c.limit;
    RunResult run = run_quickly(dir, "2\npenguin\n", [limit] { limit_file_size(limit, SIG_IGN); });
    EXPECT_EQ(run.out, menu() + ADD_PROMPT + NOT_SAVED + menu());
    expect_ended_by_end_of_input(run);
    EXPECT_EQ(dir.read("dic.txt"), c.dic);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, WriteFails,
    testing::Values(
        FailingWrite{"PartWay", "CAT\r\n", 8},
        FailingWrite{"InTheRepairedLineEnd", "CAT", 4},
        FailingWrite{"AfterTheEndMarker", "CAT\r\n\x1A", 8},
        FailingWrite{"AtOnce", "CAT\r\n", 5},
        FailingWrite{"FileAlreadyOverTheLimit", "CAT\r\nDOG\r\n", 4}),
    [](const testing::TestParamInfo<FailingWrite> &info) { return std::string(info.param.name); });

// With standard output closed, the next file opened takes its number:
// nothing the program prints may land in the list.
TEST(DicFile, ClosedOutputNeverWritesIntoTheList)
{
    TempDir dir;
    dir.write("dic.txt", "CAT\r\n");
    RunResult run = run_quickly(dir, "2\nowl\n2\ncat\n1\n", [] { close(STDOUT_FILENO); });
    EXPECT_EQ(run.out, "");
    expect_ended_by_end_of_input(run);
    EXPECT_EQ(dir.read("dic.txt"), "CAT\r\nOWL\r\n");
}

}  // namespace
