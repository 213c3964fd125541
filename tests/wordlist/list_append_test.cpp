// The append layer as the game and the importer use it: blocks of lines,
// the repairs before them, what is refused, and the file a failed append
// made.
#include "list_append.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"

namespace {

struct AppendCase {
    const char *name;
    std::optional<std::string> before;  // dic.txt, or none
    std::string lines;
    AppendResult result;
    std::optional<std::string> after;
};

void PrintTo(const AppendCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListAppendBlock : public testing::TestWithParam<AppendCase> {};

TEST_P(ListAppendBlock, LeavesTheFile)
{
    const AppendCase &c = GetParam();
    harness::TempDir dir;
    if (c.before)
        dir.write("dic.txt", *c.before);
    std::string path = dir.file("dic.txt");
    ListAppend append;
    ASSERT_TRUE(list_append_begin(&append, path.c_str()));
    EXPECT_EQ(append.created, !c.before.has_value());
    EXPECT_EQ(list_append_lines(&append, c.lines.data(), c.lines.size()), c.result);
    EXPECT_TRUE(list_append_end(&append));
    ASSERT_EQ(dir.exists("dic.txt"), c.after.has_value());
    if (c.after) {
        EXPECT_EQ(dir.read("dic.txt"), *c.after);
    }
}

const std::optional<std::string> NO_FILE;

// Lines enough to be more than the stack block a repair is written from.
std::string many_lines()
{
    std::string lines;
    for (int i = 0; lines.size() < 6000; i++)
        lines += "WORD" + std::to_string(i) + "\r\n";
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListAppendBlock,
    testing::Values(
        AppendCase{"ManyLinesAtOnce", "PEAR\r\n", "APPLE\r\nFIG\r\n", AppendResult::saved,
                   "PEAR\r\nAPPLE\r\nFIG\r\n"},
        AppendCase{"NewFile", NO_FILE, "APPLE\r\nFIG\r\n", AppendResult::saved,
                   "APPLE\r\nFIG\r\n"},
        AppendCase{"LongBlockAfterARepair", "PEAR", many_lines(), AppendResult::saved,
                   "PEAR\r\n" + many_lines()},
        AppendCase{"RepairAndMarkDropped", "PEAR\x1A", "APPLE\r\n", AppendResult::saved,
                   "PEAR\r\nAPPLE\r\n"},
        AppendCase{"InnerMarkRefused", "PEAR\x1A\r\n", "APPLE\r\n", AppendResult::refused,
                   "PEAR\x1A\r\n"},
        AppendCase{"MarkInTheLinesRefused", "PEAR\r\n", "AP\x1APLE\r\n", AppendResult::refused,
                   "PEAR\r\n"},
        AppendCase{"UnfinishedLineRefused", "PEAR\r\n", "APPLE", AppendResult::refused,
                   "PEAR\r\n"},
        AppendCase{"BareLineFeedRefused", "PEAR\r\n", "APPLE\n", AppendResult::refused,
                   "PEAR\r\n"},
        AppendCase{"NothingRefused", "PEAR\r\n", "", AppendResult::refused, "PEAR\r\n"},
        // A file this append made is removed when nothing was saved to it;
        // an empty one that was there stays.
        AppendCase{"NewFileRemovedWhenRefused", NO_FILE, "APPLE", AppendResult::refused, NO_FILE},
        AppendCase{"EmptyFileKept", "", "APPLE", AppendResult::refused, ""}),
    [](const testing::TestParamInfo<AppendCase> &info) { return std::string(info.param.name); });

TEST(ListAppend, BlocksOneAfterAnotherAndTheLookupBetween)
{
    harness::TempDir dir;
    dir.write("dic.txt", "PEAR");
    std::string path = dir.file("dic.txt");
    ListAppend append;
    ASSERT_TRUE(list_append_begin(&append, path.c_str()));
    EXPECT_EQ(list_append_holds(&append, "PEAR"), Lookup::present);
    EXPECT_EQ(list_append_holds(&append, "APPLE"), Lookup::absent);
    EXPECT_EQ(list_append_lines(&append, "APPLE\r\n", 7), AppendResult::saved);
    EXPECT_EQ(list_append_holds(&append, "APPLE"), Lookup::present);
    EXPECT_EQ(list_append_holds(&append, "FIG"), Lookup::absent);
    EXPECT_EQ(list_append_lines(&append, "FIG\r\n", 5), AppendResult::saved);
    EXPECT_TRUE(list_append_end(&append));
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\r\nAPPLE\r\nFIG\r\n");
    EXPECT_EQ(list_holds(path.c_str(), "FIG"), Lookup::present);
    EXPECT_EQ(list_holds(dir.file("missing.txt").c_str(), "FIG"), Lookup::absent);
}

TEST(ListAppend, NewFileKeptOnceALineWasSaved)
{
    harness::TempDir dir;
    std::string path = dir.file("dic.txt");
    ListAppend append;
    ASSERT_TRUE(list_append_begin(&append, path.c_str()));
    EXPECT_TRUE(append.created);
    EXPECT_EQ(list_append_lines(&append, "APPLE\r\n", 7), AppendResult::saved);
    EXPECT_EQ(list_append_lines(&append, "FIG", 3), AppendResult::refused);
    EXPECT_TRUE(list_append_end(&append));
    EXPECT_EQ(dir.read("dic.txt"), "APPLE\r\n");
}

// A writer that ignores the lock (an editor saving the list) rewrites it
// between the duplicate check and the append.  The append goes by the file
// as it is then, not by what the check read.
struct RewriteCase {
    const char *name;
    std::string searched, rewritten;
    AppendResult result;
    std::string after;
};

void PrintTo(const RewriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListAppendAfterARewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(ListAppendAfterARewrite, GoesByTheFileAsItIsNow)
{
    const RewriteCase &c = GetParam();
    harness::TempDir dir;
    dir.write("dic.txt", c.searched);
    std::string path = dir.file("dic.txt");
    ListAppend append;
    ASSERT_TRUE(list_append_begin(&append, path.c_str()));
    ASSERT_EQ(list_append_holds(&append, "Z"), Lookup::absent);
    dir.write("dic.txt", c.rewritten);  // the same file, cut and written again
    EXPECT_EQ(list_append_lines(&append, "Z\r\n", 3), c.result);
    EXPECT_TRUE(list_append_end(&append));
    EXPECT_EQ(dir.read("dic.txt"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListAppendAfterARewrite,
    testing::Values(
        // The same size: the end mark the check saw is a word's byte now.
        RewriteCase{"MarkBecameAWord", "A\r\n\x1A", "A\r\nB", AppendResult::saved,
                    "A\r\nB\r\nZ\r\n"},
        RewriteCase{"LastByteBecameAMark", "A\r\nB", "A\r\n\x1A", AppendResult::saved,
                    "A\r\nZ\r\n"},
        // Shorter, with a 0x1A where the check saw its end mark: the inner
        // one before it hides anything added.
        RewriteCase{"ShorterWithAnInnerMark", "PEAR\x1AXYZ", "PEA\x1A\x1A",
                    AppendResult::refused, "PEA\x1A\x1A"},
        RewriteCase{"LongerWithTheMarkFurtherOn", "PEAR\x1A", "PEAR\r\nFIG\x1A",
                    AppendResult::saved, "PEAR\r\nFIG\r\nZ\r\n"}),
    [](const testing::TestParamInfo<RewriteCase> &info) { return std::string(info.param.name); });

// A list made by another copy, which saved a word into it before this one
// got the lock: the word stays whatever this one does.
TEST(ListAppend, NewFileWithAnotherCopysLineKept)
{
    harness::TempDir dir;
    std::string path = dir.file("dic.txt");
    ListAppend append;
    ASSERT_TRUE(list_append_begin(&append, path.c_str()));
    EXPECT_TRUE(append.created);
    dir.write("dic.txt", "CAT\r\n");
    EXPECT_EQ(list_append_lines(&append, "DOG", 3), AppendResult::refused);
    EXPECT_TRUE(list_append_end(&append));
    ASSERT_TRUE(dir.exists("dic.txt"));
    EXPECT_EQ(dir.read("dic.txt"), "CAT\r\n");
}

// Lines written in several writes are saved together or not at all.
TEST(ListAppend, UnflushedLinesArePutBack)
{
    harness::TempDir dir;
    dir.write("dic.txt", "PEAR\x1A");
    std::string path = dir.file("dic.txt");
    ListAppend append;
    ASSERT_TRUE(list_append_begin(&append, path.c_str()));
    EXPECT_EQ(list_append_write(&append, "APPLE\r\n", 7), AppendResult::saved);
    EXPECT_EQ(list_append_write(&append, "FIG\r\n", 5), AppendResult::saved);
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\r\nAPPLE\r\nFIG\r\n");
    EXPECT_TRUE(list_append_end(&append));
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\x1A");

    ASSERT_TRUE(list_append_begin(&append, path.c_str()));
    EXPECT_EQ(list_append_write(&append, "APPLE\r\n", 7), AppendResult::saved);
    EXPECT_EQ(list_append_write(&append, "FIG", 3), AppendResult::refused);
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\x1A");
    EXPECT_EQ(list_append_write(&append, "KIWI\r\n", 6), AppendResult::saved);
    EXPECT_EQ(list_append_flush(&append), AppendResult::saved);
    EXPECT_TRUE(list_append_end(&append));
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\r\nKIWI\r\n");
}

// Many lines at once go out in writes of whole lines, each within the bound.
TEST(ListAppend, LongBlocksInBoundedWritesOfWholeLines)
{
    harness::TempDir dir;
    dir.write("dic.txt", "PEAR");
    std::string lines;
    for (int i = 0; lines.size() < 2 * APPEND_WRITE_MAX + 100; i++)
        lines += "WORD" + std::to_string(i) + "\r\n";
    std::string path = dir.file("dic.txt");
    ListAppend append;
    ASSERT_TRUE(list_append_begin(&append, path.c_str()));
    EXPECT_EQ(list_append_lines(&append, lines.data(), lines.size()), AppendResult::saved);
    EXPECT_TRUE(list_append_end(&append));
    EXPECT_TRUE(dir.read("dic.txt") == "PEAR\r\n" + lines);
}

}  // namespace
