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

}  // namespace
