// wordguess-list remove and fix on small crafted lists: the list's bytes
// afterwards, the line printed and the exit status; the refusals that
// leave the list alone; the file's mode and owner kept.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "list_run.h"

using namespace harness;

namespace {

// CP949 bytes, as the list holds them. It stands before FIX_EXAMPLE and FIXED because objects at
// namespace scope are initialised in the order of their definitions, and both are built from it.
const std::string SAGWA = cp949("사과");

// One run of remove or fix and what is expected of it. Where a row's string is split between a hex
// escape and a letter such as a, the split is needed: the escape takes every hex digit that
// follows and would swallow the letter.
struct EditCase {
    const char *name;
    std::string list;
    std::vector<std::string> args;
    // The same as list where the run is dry, refused or finds nothing to do.
    std::string after;
    std::string out;
    // 0 when done, 1 when a word to remove was not found, even if others were removed, 2 for a
    // refusal.
    int status;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of EditCase;
// without it a failure would print the struct's raw bytes.
void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListToolEdit : public testing::TestWithParam<EditCase> {};

TEST_P(ListToolEdit, GivesExactlyTheseBytes)
{
    const EditCase &c = GetParam();
    TempDir dir;
    dir.write("dic.txt", c.list);
    RunOptions options = list_options(dir.path(), c.args);
    // LC_MESSAGES=C from list_options outranks LANG for messages, so the text stays English while
    // LANG may still set the character encoding.
    options.env.push_back("LANG=ko_KR.UTF-8");
    RunResult run = run_piped(options);
    EXPECT_EQ(run.out, c.out);
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exit_code, c.status);
    EXPECT_EQ(dir.read("dic.txt"), c.after);
    EXPECT_EQ(others(dir), std::vector<std::string>{});
}

// Holds each fault that FIX_SAYS counts. The first PEAR (it ends in a bare LF), ICE, CREAM, KIWI,
// HIDDEN, the Korean word and LAST make the 7 put on lines of their own; the second PEAR and the
// later APPLE, equal to apple once upper-cased, make the 2 duplicates; the 40 L are one byte over
// the limit of 39.
const std::string FIX_EXAMPLE = "\xEF\xBB\xBF" "apple\r\nPEAR\nPEAR\r\nICE CREAM\r\n\r\n" +
                                std::string(40, 'L') + "\r\nKIWI\r\x1AHIDDEN\r\n" + SAGWA +
                                " APPLE\r\nLAST";
const std::string FIXED = "APPLE\r\nPEAR\r\nICE\r\nCREAM\r\nKIWI\r\nHIDDEN\r\n" + SAGWA +
                          "\r\nLAST\r\n";
// Must begin with "fixed": the dry-run row leaves out the characters at 3 and 4 to get "fix: UTF-8
// ..." behind "would ". The 8 words are the lines of FIXED.
const std::string FIX_SAYS =
    "fixed: UTF-8 signature dropped 1, upper-cased 1, duplicates dropped 2, over 39 bytes "
    "dropped 1, 0x1A dropped 1, put on lines of their own 7, blank lines dropped 1; 8 words\n";

// remove takes a word with the white space before it on its line: in PEAR, tab, TYPO, space, the
// tab goes and the space stays. A line that removal leaves without a word goes whole, unless a
// 0x1A remains on it; lines blank from the start stay. The row with zero bytes gives its length,
// 11, since a plain literal would end at the first zero. Each name becomes part of a test's name,
// so it must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, ListToolEdit,
    testing::Values(
        EditCase{"RemoveExample",
                 "PEAR\r\nTYPO\r\nAPPLE\nTYPO\r\n" + SAGWA + "\r\nKIWI",
                 {"remove", "typo", "사과"},
                 "PEAR\r\nAPPLE\nKIWI",
                 "dic.txt: removed typo 2, 사과 1\n",
                 0},
        EditCase{"RemoveTakesTheWhiteSpaceBeforeOnly", "PEAR\tTYPO \r\nTYPO  PLUM\r\n",
                 {"remove", "TYPO"}, "PEAR \r\n  PLUM\r\n", "dic.txt: removed TYPO 2\n", 0},
        EditCase{"RemoveLeavesBlankLinesAndTrailingSpace", "\r\nPEAR  \r\n \r\nTYPO\r\n\r\n",
                 {"remove", "typo"}, "\r\nPEAR  \r\n \r\n\r\n", "dic.txt: removed typo 1\n", 0},
        EditCase{"RemoveOnAWholeLineOfThem", "A\r\n TYPO\tTYPO \r\nB\r\n", {"remove", "typo"},
                 "A\r\nB\r\n", "dic.txt: removed typo 2\n", 0},
        EditCase{"RemoveKeepsA1AAndReachesPastIt", "A\r\nTYPO\x1A\r\nTYPO\r\nB",
                 {"remove", "typo"}, "A\r\n\x1A\r\nB", "dic.txt: removed typo 2\n", 0},
        EditCase{"RemoveMatchesWholeWordsOnly", "TYPOS\r\nXTYPO\r\n" + std::string(40, 'T') +
                     "YPO\r\n", {"remove", "typo"}, "TYPOS\r\nXTYPO\r\n" + std::string(40, 'T') +
                     "YPO\r\n", "dic.txt: removed nothing; not in the list: typo\n", 1},
        EditCase{"RemoveSomeNotFound", "PEAR\r\nTYPO\r\n", {"remove", "kiwi", "typo", "TYPO"},
                 "PEAR\r\n", "dic.txt: removed typo 1; not in the list: kiwi\n", 1},
        EditCase{"RemoveDryRun", "PEAR\r\nTYPO\r\n", {"remove", "--dry-run", "typo"},
                 "PEAR\r\nTYPO\r\n", "dic.txt: would remove typo 1\n", 0},
        EditCase{"RemoveFromCp949", "PEAR\r\n" + SAGWA + "\r\n",
                 {"remove", "--from", "cp949", SAGWA}, "PEAR\r\n",
                 "dic.txt: removed " + SAGWA + " 1\n", 0},
        EditCase{"RemoveRefusesNoWord", "PEAR\r\n", {"remove", "pear", "ice cream"}, "PEAR\r\n",
                 "wordguess-list: ice cream: no word of the list (more than one word); "
                 "nothing removed\n",
                 2},
        EditCase{"RemoveTakesExactBytes", "PEAR\r\n\xB0\xA1\r\n", {"remove", "\xB0\xA1"},
                 "PEAR\r\n", "dic.txt: removed \\xB0\\xA1 1\n", 0},
        EditCase{"RemoveTakesTheEscapedForm", "\x01\x02\xFF\xFE\x80junk\r\nPEAR\r\n",
                 {"remove", "\\x01\\x02\\xFF\\xFE\\x80junk"}, "PEAR\r\n",
                 "dic.txt: removed \\x01\\x02\\xFF\\xFE\\x80junk 1\n", 0},
        EditCase{"RemoveTakesTheWordAndItsUpperCase", "baaaaaq\r\nPEAR\r\nBAAAAAQ\r\n",
                 {"remove", "baaaaaq"}, "PEAR\r\n", "dic.txt: removed baaaaaq 2\n", 0},
        EditCase{"RemoveTakesCp949AsGivenAndUpperCased", "\xB0\xA1" "a\r\n\xB0\xA1" "A\r\nPEAR\r\n",
                 {"remove", "--from", "cp949", "\xB0\xA1" "a"}, "PEAR\r\n",
                 "dic.txt: removed \xB0\xA1" "a 2\n", 0},
        EditCase{"RemoveComposesConjoiningJamo", "PEAR\r\n" + SAGWA + "\r\n",
                 {"remove", "\u1109\u1161\u1100\u116A"}, "PEAR\r\n",
                 "dic.txt: removed \u1109\u1161\u1100\u116A 1\n", 0},
        EditCase{"RemoveShowsControlBytesEscaped", "PEAR\r\n", {"remove", "a\x01 b"}, "PEAR\r\n",
                 "wordguess-list: a\\x01\\x20b: no word of the list (more than one word); "
                 "nothing removed\n",
                 2},
        EditCase{"FixExample", FIX_EXAMPLE, {"fix"}, FIXED, "dic.txt: " + FIX_SAYS, 0},
        EditCase{"FixDryRun", FIX_EXAMPLE, {"fix", "--dry-run"}, FIX_EXAMPLE,
                 "dic.txt: would " + FIX_SAYS.substr(0, 3) + FIX_SAYS.substr(5), 0},
        EditCase{"FixOfAFixedList", FIXED, {"fix"}, FIXED,
                 "dic.txt: nothing for fix to mend; 8 words\n", 0},
        EditCase{"FixLeavesWhatItCannotMend", "\xFF\xFE\r\nab\xB0\xA1\r\n\xB0" "a\r\n",
                 {"fix"}, "\xFF\xFE\r\nab\xB0\xA1\r\n\xB0" "a\r\n",
                 "dic.txt:1: \\xFF\\xFE is unreadable (a control byte, or no CP949 text); kept\n"
                 "dic.txt:2: ab\\xB0\\xA1 holds a-z in CP949 text, so it is never won; kept\n"
                 "dic.txt:3: \\xB0a holds a-z in CP949 text, so it is never won; kept\n"
                 "dic.txt: nothing for fix to mend; 3 words\n"
                 "dic.txt: kept 3 words that fix cannot mend; fix --drop-unmendable drops them\n",
                 0},
        EditCase{"FixLeavesNoSignatureFirst", "\xEF\xBB\xBF\r\n\xEF\xBB\xBFkiwi\r\n", {"fix"},
                 "KIWI\r\n",
                 "dic.txt: fixed: UTF-8 signature dropped 2, upper-cased 1, blank lines dropped 1; "
                 "1 words\n",
                 0},
        EditCase{"FixDropsJunkAfterA1A", std::string("ABC\r\n\x1A\x00\x00\x01\xFF\xFE", 11), {"fix"},
                 "ABC\r\n",
                 "dic.txt: fixed: 0x1A dropped 1, unreadable after the 0x1A dropped 1; 1 words\n", 0},
        EditCase{"FixBringsBackReadableWordsAfterA1A", "ABC\r\n\x1A" "DEF\r\n", {"fix"},
                 "ABC\r\nDEF\r\n", "dic.txt: fixed: 0x1A dropped 1, put on lines of their own 1; 2 words\n",
                 0},
        EditCase{"FixNamesJunkItKeeps", "\x01\x02\xFF\xFE\x80junk\r\nPEAR\r\n", {"fix"},
                 "\x01\x02\xFF\xFE\x80junk\r\nPEAR\r\n",
                 "dic.txt:1: \\x01\\x02\\xFF\\xFE\\x80junk is unreadable (a control byte, or no "
                 "CP949 text); kept\n"
                 "dic.txt: nothing for fix to mend; 2 words\n"
                 "dic.txt: kept 1 words that fix cannot mend; fix --drop-unmendable drops them\n",
                 0},
        EditCase{"FixNamesUnmendableByTheirNewLines", "pear\r\npear\r\n\xB0" "a\r\n", {"fix"},
                 "PEAR\r\n\xB0" "a\r\n",
                 "dic.txt:2: \\xB0a holds a-z in CP949 text, so it is never won; kept\n"
                 "dic.txt: fixed: upper-cased 2, duplicates dropped 1; 2 words\n"
                 "dic.txt: kept 1 words that fix cannot mend; fix --drop-unmendable drops them\n",
                 0},
        EditCase{"FixDryRunNamesUnmendableByTheirLines", "pear\r\npear\r\n\xB0" "a\r\n",
                 {"fix", "--dry-run"}, "pear\r\npear\r\n\xB0" "a\r\n",
                 "dic.txt:3: \\xB0a holds a-z in CP949 text, so it is never won; kept\n"
                 "dic.txt: would fix: upper-cased 2, duplicates dropped 1; 2 words\n"
                 "dic.txt: would keep 1 words that fix cannot mend; fix --drop-unmendable drops "
                 "them\n",
                 0},
        EditCase{"FixDropsUnmendable", "\x01\x02\xFF\xFE\x80junk\r\nPEAR\r\n\xB0" "a\r\n",
                 {"fix", "--drop-unmendable"}, "PEAR\r\n",
                 "dic.txt: fixed: unmendable dropped 2; 1 words\n", 0},
        // The first word the signature alone: it goes, and no word takes
        // its place at the start; bytes that only look like one stay.
        EditCase{"FixDropsASecondSignatureAlone", "\xEF\xBB\xBF\xEF\xBB\xBF\r\nkiwi\r\n", {"fix"},
                 "KIWI\r\n", "dic.txt: fixed: UTF-8 signature dropped 2, upper-cased 1; 1 words\n",
                 0},
        EditCase{"FixKeepsWhatOnlyLooksLikeASignature", "\xEF\xBB\xBE\r\n", {"fix"},
                 "\xEF\xBB\xBE\r\n",
                 "dic.txt:1: \\xEF\\xBB\\xBE is unreadable (a control byte, or no CP949 text); "
                 "kept\n"
                 "dic.txt: nothing for fix to mend; 1 words\n"
                 "dic.txt: kept 1 words that fix cannot mend; fix --drop-unmendable drops them\n",
                 0},
        EditCase{"FixOfAnEmptyList", "\r\n \x1A\r\n", {"fix"}, "",
                 "dic.txt: fixed: 0x1A dropped 1, blank lines dropped 2; 0 words\n", 0}),
    [](const testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

// After fix, check finds none of what fix mends.
TEST(ListToolFix, CheckFindsNothingAfterwards)
{
    TempDir dir;
    dir.write("dic.txt", FIX_EXAMPLE);
    // The list must fail first, or the last check would prove nothing about fix.
    ASSERT_EQ(run_list(dir.path(), {"check"}).exit_code, 1);
    ASSERT_EQ(run_list(dir.path(), {"fix"}).exit_code, 0);
    RunResult check = run_list(dir.path(), {"check"});
    EXPECT_EQ(check.exit_code, 0) << check.out;
}

// What fix --drop-unmendable leaves, check takes whole.
TEST(ListToolFix, CheckFindsNothingAfterDroppingTheUnmendable)
{
    TempDir dir;
    // Two words fix cannot mend: one holds control bytes, the other a-z beside a Korean character.
    dir.write("dic.txt", "\x01\x02\xFF\xFE\x80junk\r\nPEAR\r\nab\xB0\xA1\r\n");
    // Keeping such words is no failure: fix gives 0 here, while the check after it still gives 1.
    ASSERT_EQ(run_list(dir.path(), {"fix"}).exit_code, 0);
    ASSERT_EQ(run_list(dir.path(), {"check"}).exit_code, 1);
    ASSERT_EQ(run_list(dir.path(), {"fix", "--drop-unmendable"}).exit_code, 0);
    RunResult check = run_list(dir.path(), {"check"});
    EXPECT_EQ(check.exit_code, 0) << check.out;
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\r\n");
}

// A list longer than a block: every word but the one removed stays.
TEST(ListToolRemove, KeepsEveryWordOfAListOverABlock)
{
    TempDir dir;
    std::string list, kept;
    for (int i = 0; i < 20000; i++) {
        std::string line = std::string("W").append(std::to_string(i)).append("\r\n");
        list += line;
        kept += line;
        // The extra line goes in after W7000, at byte 47897: 5890 bytes for W0 to W999, then 7 for
        // each of the 6001 lines up to W7000. What follows it moves up by 4 bytes, so a piece lost
        // or written twice at a block's edge would show.
        if (i == 7000)
            list += "AB\r\n";
    }
    // Keeps the premise of the test: 148894 bytes here, against 65536.
    ASSERT_GT(list.size(), 64u * 1024);
    dir.write("dic.txt", list);
    RunResult run = run_list(dir.path(), {"remove", "AB"});
    EXPECT_EQ(run.out, "dic.txt: removed AB 1\n");
    EXPECT_EQ(dir.read("dic.txt"), kept);
}

// A list that needs no change stays the very file it was.
struct UnchangedCase {
    const char *name;
    std::string list;
    std::vector<std::string> args;
    int status;
};

void PrintTo(const UnchangedCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListToolUnchanged : public testing::TestWithParam<UnchangedCase> {};

// Equal bytes alone would not tell a list left alone from one written anew with the same words:
// the inode shows a replacement by rename, the time a write in place.
TEST_P(ListToolUnchanged, KeepsTheFileItsInodeAndTime)
{
    const UnchangedCase &c = GetParam();
    TempDir dir;
    dir.write("dic.txt", c.list);
    const std::string path = dir.file("dic.txt");
    // Access time, then modification time, both long past; with the present time a rewrite within
    // the same second would leave tv_sec equal and go unseen.
    struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old_times, 0), 0);
    struct stat before, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    RunResult run = run_list(dir.path(), c.args);
    EXPECT_EQ(run.exit_code, c.status) << run.out;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(dir.read("dic.txt"), c.list);
    EXPECT_EQ(others(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListToolUnchanged,
    testing::Values(UnchangedCase{"RemoveNotThere", "PEAR\r\nKIWI\r\n", {"remove", "NOTTHERE"}, 1},
                    UnchangedCase{"FixOfAFixedList", "PEAR\r\nKIWI\r\n", {"fix"}, 0},
                    UnchangedCase{"FixKeepingWhatItCannotMend", "PEAR\r\n\xFF\xFE\r\n", {"fix"}, 0}),
    [](const testing::TestParamInfo<UnchangedCase> &info) { return std::string(info.param.name); });

// The refusals: nothing made, nothing changed.
struct RefusalCase {
    const char *name;
    // Without a file name, so each command works on dic.txt in the folder.
    std::vector<std::string> args;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListToolRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(ListToolRefusal, MissingListIsMadeByNone)
{
    TempDir dir;
    RunResult run = run_list(dir.path(), GetParam().args);
    EXPECT_EQ(run.out, "wordguess-list: dic.txt: No such file or directory\n");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_FALSE(dir.exists("dic.txt"));
    EXPECT_EQ(others(dir), std::vector<std::string>{});
}

// The folder would let the rename through; the file itself says no.
TEST_P(ListToolRefusal, ListThatMayNotBeWrittenStays)
{
    TempDir dir;
    // Work for both commands: remove pear matches both lines, and fix would upper-case the first
    // and drop a duplicate. The refusal can thus not be mistaken for a run with nothing to do.
    const std::string list = "pear\r\nPEAR\r\n";
    dir.write("dic.txt", list);
    ASSERT_EQ(chmod(dir.file("dic.txt").c_str(), 0444), 0);
    // A rename needs write permission on the folder, not on the file it replaces, so with 0777
    // here only the tool's own look at the file can stop it.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    RunOptions options = list_options(dir.path(), GetParam().args);
    // Takes the place of the hook from list_options, hence the dup2 again. Root passes over mode
    // bits, so without drop_root the 0444 would stop nothing.
    options.in_child = [] {
        dup2(STDOUT_FILENO, STDERR_FILENO);
        drop_root();
    };
    RunResult run = run_piped(options);
    // When started as root, a status from COULD_NOT_DROP_ROOT up is taken to tell of the child's
    // setup, not of the tool, so the test is skipped.
    if (geteuid() == 0 && run.exited && run.exit_code >= COULD_NOT_DROP_ROOT)
        GTEST_SKIP() << "the program cannot run as user nobody here";
    EXPECT_EQ(run.out,
              "wordguess-list: dic.txt: cannot be opened for writing: Permission denied\n");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(dir.read("dic.txt"), list);
    EXPECT_EQ(others(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, ListToolRefusal,
                         testing::Values(RefusalCase{"Remove", {"remove", "pear"}},
                                         RefusalCase{"Fix", {"fix"}}),
                         [](const testing::TestParamInfo<RefusalCase> &info) {
                             return std::string(info.param.name);
                         });

// The new list has the old one's mode, and its owner when run as root.
TEST(ListToolRewrite, KeepsModeAndOwner)
{
    TempDir dir;
    dir.write("dic.txt", "pear\r\n");
    // Not the 0644 a new file commonly gets under a umask of 022, so the mode must have been
    // carried over from the old list.
    ASSERT_EQ(chmod(dir.file("dic.txt").c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        // Giving a file away takes root, and the tool then runs as root too: a new list that kept
        // its maker as owner would show as user 0.
        ASSERT_EQ(chown(dir.file("dic.txt").c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(run_list(dir.path(), {"fix"}).exit_code, 0);
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\r\n");
    struct stat st;
    ASSERT_EQ(stat(dir.file("dic.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
}

// Run as user nobody, in the group games as well when games is set.
RunOptions as_nobody(const TempDir &dir, const std::vector<std::string> &args, bool games)
{
    RunOptions options = list_options(dir.path(), args);
    options.in_child = [games] {
        dup2(STDOUT_FILENO, STDERR_FILENO);
        const gid_t groups[] = {60};
        // The order matters: setgroups and setgid need the privilege that setuid gives up. With
        // games false the count of 0 clears the groups inherited from root. On failure the child
        // leaves before the tool runs, with a status the tests turn into a skip.
        if (setgroups(games ? 1 : 0, groups) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(COULD_NOT_DROP_ROOT);
    };
    return options;
}

// A user who is not the list's owner would hand it to himself: refused,
// but a dry run answers.
TEST(ListToolRewrite, RefusesAUserWhoIsNotTheOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the list to another user";
    TempDir dir;
    const std::string list = "ABC\r\nPEAR\r\n";
    dir.write("dic.txt", list);
    // Owner 1, group 60, mode 0664 and an open folder: the caller may write the list through its
    // group and rename within the folder, so ownership alone is left as a reason to refuse.
    ASSERT_EQ(chown(dir.file("dic.txt").c_str(), 1, 60), 0);
    ASSERT_EQ(chmod(dir.file("dic.txt").c_str(), 0664), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    // Null when user 1 has no name on this system; the message is then expected to hold the
    // number.
    const passwd *owner = getpwuid(1);
    const std::string name = owner ? owner->pw_name : "1";
    // ABC is there to remove, but this list has nothing for fix to mend: fix is to refuse all the
    // same.
    for (const char *command : {"remove", "fix"}) {
        std::vector<std::string> args = {command};
        if (args[0] == "remove")
            args.push_back("ABC");
        RunResult run = run_piped(as_nobody(dir, args, true));
        if (run.exited && run.exit_code >= COULD_NOT_DROP_ROOT)
            GTEST_SKIP() << "the program cannot run as user nobody here";
        EXPECT_EQ(run.out, "wordguess-list: dic.txt: belongs to " + name +
                               "; only its owner or root may rewrite it; the list is as it was\n");
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(dir.read("dic.txt"), list);
        EXPECT_EQ(others(dir), std::vector<std::string>{});
    }
    // A dry run writes nothing, so it is answered with status 0 whoever owns the list.
    RunResult dry = run_piped(as_nobody(dir, {"remove", "--dry-run", "ABC"}, true));
    EXPECT_EQ(dry.out, "dic.txt: would remove ABC 1\n");
    EXPECT_EQ(dry.exit_code, 0);
    struct stat st;
    ASSERT_EQ(stat(dir.file("dic.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1u);
    EXPECT_EQ(st.st_gid, 60u);
}

// The owner's rewrite keeps the list's group, not the owner's own.
TEST(ListToolRewrite, KeepsTheGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the list a group";
    TempDir dir;
    dir.write("dic.txt", "ABC\r\nPEAR\r\n");
    // The child runs as user and group 65534, with 60 as an added group. A file it makes would
    // normally take group 65534, but an owner may change that to a group he is in, so the 60
    // checked below has to be set from the old list.
    ASSERT_EQ(chown(dir.file("dic.txt").c_str(), 65534, 60), 0);
    ASSERT_EQ(chmod(dir.file("dic.txt").c_str(), 0664), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    RunResult run = run_piped(as_nobody(dir, {"remove", "ABC"}, true));
    if (run.exited && run.exit_code >= COULD_NOT_DROP_ROOT)
        GTEST_SKIP() << "the program cannot run as user nobody here";
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\r\n");
    struct stat st;
    ASSERT_EQ(stat(dir.file("dic.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 60u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// A list with another name would be parted from it: refused.
TEST(ListToolRewrite, RefusesAListWithAnotherHardLink)
{
    TempDir dir;
    const std::string list = "ABC\r\nPEAR\r\n";
    dir.write("a", list);
    // Both names are one file now, with a link count of 2. Renaming a new list over dic.txt would
    // give that name another inode and leave the first name with the old words.
    ASSERT_EQ(link(dir.file("a").c_str(), dir.file("dic.txt").c_str()), 0);
    RunResult run = run_list(dir.path(), {"remove", "ABC"});
    EXPECT_EQ(run.out, "wordguess-list: dic.txt: has 2 hard links; a new list would part it from "
                       "the others; the list is as it was\n");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(dir.read("dic.txt"), list);
    EXPECT_EQ(dir.read("a"), list);
}

// A new list left by a rewrite that died goes with the next rewrite;
// other files stay.
TEST(ListToolRewrite, RemovesANewListLeftBehind)
{
    TempDir dir;
    // Already in order, so fix has nothing to mend here, and the leftover is to go all the same.
    dir.write("dic.txt", "PEAR\r\n");
    // This one goes: the list's name, two numbers joined by a hyphen, then .new. The next three
    // each differ in one part: no numbers, another ending, another list's name.
    dir.write("dic.txt.99999-0.new", "PE");
    dir.write("dic.txt.new", "keep");
    dir.write("dic.txt.bak", "keep");
    dir.write("words.txt.1-0.new", "keep");
    RunResult run = run_list(dir.path(), {"fix"});
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_FALSE(dir.exists("dic.txt.99999-0.new"));
    std::vector<std::string> left = others(dir);
    // others gives the names in the order the folder yields them, so they are sorted before
    // comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"dic.txt.bak", "dic.txt.new", "words.txt.1-0.new"}));
}

// Through a link, the file at its end is replaced and the link stays.
TEST(ListToolRewrite, FollowsALink)
{
    TempDir dir;
    dir.write("words.txt", "pear\r\n");
    // A relative target is read from the link's own folder, so it leads to words.txt wherever the
    // test is run from.
    ASSERT_EQ(symlink("words.txt", dir.file("dic.txt").c_str()), 0);
    ASSERT_EQ(run_list(dir.path(), {"fix"}).exit_code, 0);
    struct stat st;
    // lstat looks at the link itself; stat would follow it, and S_ISLNK could not hold.
    ASSERT_EQ(lstat(dir.file("dic.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // A new list renamed over the link instead would leave pear here.
    EXPECT_EQ(dir.read("words.txt"), "PEAR\r\n");
}

}  // namespace
