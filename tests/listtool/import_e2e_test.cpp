// wordguess-list import: what it adds to dic.txt, byte for byte, what it
// counts, and what it refuses; with the game adding at the same time.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "list_run.h"

using namespace harness;

namespace {

// Every reason to skip a piece, a repeat, a signature to drop, and the
// words that go in: APPLE BANANA CHERRY TREE and a Korean word.
const std::string FIXTURE = "\xEF\xBB\xBF" "apple Banana\tcherry apple\r\n"
                            "e-mail apple's caf\xC3\xA9 \xF0\x9F\x98\x80\n"
                            "ab\xFF \xEA\xB0\xB5 " + std::string(40, 'x') + " ab\n"
                            "  tree \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4\n";
const std::string KOREAN = cp949("한국어");
const std::string SKIPPED =
    "skipped 8 (not UTF-8 1, no CP949 form 2, not letters 2, cannot be won 1, too long 1, "
    "outside --min/--max 1)\n";

const std::optional<std::string> NO_FILE;

struct ImportCase {
    const char *name;
    std::optional<std::string> before;
    std::string after;
    int already;  // words of the input the list held before
};

void PrintTo(const ImportCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListToolImport : public testing::TestWithParam<ImportCase> {};

// Run twice: the second run finds every word there and adds nothing.
TEST_P(ListToolImport, AddsTheNewWordsOnceEvenRunTwice)
{
    const ImportCase &c = GetParam();
    TempDir dir;
    dir.write("input.txt", FIXTURE);
    if (c.before)
        dir.write("dic.txt", *c.before);
    const std::vector<std::string> args = {"import", "--keep-order", "--min", "3", "input.txt"};

    RunResult first = run_list(dir.path(), args);
    EXPECT_EQ(first.out, "added " + std::to_string(5 - c.already) + ", already there " +
                             std::to_string(c.already) + ", repeated 1, " + SKIPPED);
    EXPECT_EQ(first.exit_code, 0);
    EXPECT_EQ(dir.read("dic.txt"), c.after);

    RunResult second = run_list(dir.path(), args);
    EXPECT_EQ(second.out, "added 0, already there 5, repeated 1, " + SKIPPED);
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(dir.read("dic.txt"), c.after);
}

const std::string ADDED = "APPLE\r\nBANANA\r\nCHERRY\r\nTREE\r\n" + KOREAN + "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, ListToolImport,
    testing::Values(
        ImportCase{"IntoAMissingList", NO_FILE, ADDED, 0},
        ImportCase{"IntoAnEmptyList", "", ADDED, 0},
        ImportCase{"AfterWhatTheListHolds", "PLUM\r\n", "PLUM\r\n" + ADDED, 0},
        // The last line gets its line end, the end mark goes, CHERRY is there.
        ImportCase{"RepairsTheEndFirst", "CHERRY\r\nPLUM\x1A",
                   "CHERRY\r\nPLUM\r\nAPPLE\r\nBANANA\r\nTREE\r\n" + KOREAN + "\r\n", 1},
        // Words past the 39-byte rule and lower-case ones are no match.
        ImportCase{"MatchesAsTheGameReads", "apple " + std::string(40, 'A') + "\nTREE",
                   "apple " + std::string(40, 'A') + "\nTREE\r\nAPPLE\r\nBANANA\r\nCHERRY\r\n" +
                       KOREAN + "\r\n",
                   1}),
    [](const testing::TestParamInfo<ImportCase> &info) { return std::string(info.param.name); });

// The words in a generated order, for inputs larger than a few.
std::string letters_word(int n)
{
    std::string word = "W";
    for (int i = 0; i < 3; i++, n /= 26)
        word += (char)('A' + n % 26);
    return word;
}

// Lines of n generated words from the first'th on.
std::string word_lines(int first, int n, const char *line_end)
{
    std::string lines;
    for (int i = first; i < first + n; i++)
        lines += letters_word(i) + line_end;
    return lines;
}

std::string summary(int added, int already)
{
    return "added " + std::to_string(added) + ", already there " + std::to_string(already) +
           ", repeated 0, skipped 0 (not UTF-8 0, no CP949 form 0, not letters 0, cannot be "
           "won 0, too long 0, outside --min/--max 0)\n";
}

struct MatchCase {
    const char *name;
    std::string list;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string after;
};

void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListToolImportMatch : public testing::TestWithParam<MatchCase> {};

// What the list holds is each input word's match once, however often the
// list holds it; the list gets what it lacks, no more.
TEST_P(ListToolImportMatch, AddsWhatTheListLacks)
{
    const MatchCase &c = GetParam();
    TempDir dir;
    dir.write("dic.txt", c.list);
    RunOptions options = list_options(dir.path(), c.args, c.input);
    options.timeout_ms = 20000;
    RunResult run = run_piped(options);
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dir.read("dic.txt"), c.after);
}

const std::vector<std::string> KEEP_ORDER = {"import", "--keep-order"};

INSTANTIATE_TEST_SUITE_P(
    Table, ListToolImportMatch,
    testing::Values(
        MatchCase{"AWordTheListHoldsTwice", "CAT\r\nCAT\r\nDOG\r\n", KEEP_ORDER, "CAT DOG\n",
                  summary(0, 2), "CAT\r\nCAT\r\nDOG\r\n"},
        MatchCase{"AWordTheListHoldsTwiceAndANewOne", "CAT CAT DOG\r\n", KEEP_ORDER,
                  "DOG EMU CAT\n", summary(1, 2), "CAT CAT DOG\r\nEMU\r\n"},
        // As many candidates as a power of two, and a list of strangers to
        // look up among them.
        MatchCase{"SixteenNewWordsIntoALongerList", word_lines(0, 64, "\r\n"), KEEP_ORDER,
                  word_lines(100, 16, "\n"), summary(16, 0),
                  word_lines(0, 64, "\r\n") + word_lines(100, 16, "\r\n")},
        MatchCase{"ThirtyTwoWordsHalfOfThemListed", word_lines(0, 64, "\r\n"), KEEP_ORDER,
                  word_lines(48, 32, "\n"), summary(16, 16),
                  word_lines(0, 64, "\r\n") + word_lines(64, 16, "\r\n")},
        // In CP949 input EF BB BF is no signature but the start of a word:
        // here one cut short, so nothing is added.
        MatchCase{"NoSignatureInCp949Input", "", {"import", "--from", "cp949"},
                  "\xEF\xBB\xBF\xB0\xA1\n",
                  "added 0, already there 0, repeated 0, skipped 1 (not CP949 1, no CP949 form 0, "
                  "not letters 0, cannot be won 0, too long 0, outside --min/--max 0)\n",
                  ""},
        MatchCase{"SignatureInUtf8Input", "", KEEP_ORDER,
                  "\xEF\xBB\xBF\xEA\xB0\x80\xEA\xB0\x80\n",
                  summary(1, 0), "\xB0\xA1\xB0\xA1\r\n"}),
    [](const testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

TEST(ListToolImportOrder, ShuffledIsAPermutationOfTheInput)
{
    TempDir dir;
    std::vector<std::string> words;
    std::string input;
    for (int i = 0; i < 100; i++) {
        words.push_back(letters_word(i));
        input += letters_word(i) + "\n";
    }
    std::sort(words.begin(), words.end());
    RunResult run = run_list(dir.path(), {"import"}, input);
    EXPECT_EQ(run.exit_code, 0);
    std::string list = dir.read("dic.txt");
    std::vector<std::string> lines = crlf_lines(list);
    EXPECT_EQ(list.size(), words.size() * 6);  // whole lines only
    EXPECT_NE(lines, words);                   // 1 in 100! to fail by chance
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, words);
}

TEST(ListToolImportOrder, KeepOrderKeepsTheInputsOrder)
{
    TempDir dir;
    dir.write("a.txt", "PEAR FIG\n");
    dir.write("b.txt", "KIWI PEAR\n");
    RunResult run = run_list(dir.path(), {"import", "--keep-order", "b.txt", "-", "a.txt"},
                             "LIME\n");
    EXPECT_EQ(run.out, "added 4, already there 0, repeated 1, skipped 0 (not UTF-8 0, no CP949 "
                       "form 0, not letters 0, cannot be won 0, too long 0, outside --min/--max "
                       "0)\n");
    EXPECT_EQ(dir.read("dic.txt"), "KIWI\r\nPEAR\r\nLIME\r\nFIG\r\n");
}

// Words added past the 32,768th, which no draw reaches, are counted: none
// up to it, then those beyond, and as many in a dry run.
TEST(ListToolImportReach, CountsTheWordsNoDrawReaches)
{
    std::string first, second;
    for (int i = 0; i < 32770; i++) {
        std::string word;
        for (int n = i, k = 0; k < 4; n /= 26, k++)
            word += (char)('A' + n % 26);
        (i < 32760 ? first : second) += word + "\n";
    }
    TempDir dir;
    RunResult run = run_list(dir.path(), {"import", "--keep-order"}, first);
    EXPECT_EQ(run.out.find("no draw"), std::string::npos) << run.out;
    const std::string counts = "already there 0, repeated 0, skipped 0 (not UTF-8 0, no CP949 "
                               "form 0, not letters 0, cannot be won 0, too long 0, outside "
                               "--min/--max 0)\n";
    run = run_list(dir.path(), {"import", "--dry-run"}, second);
    EXPECT_EQ(run.out, "would add 10, " + counts +
                           "dic.txt: 2 of the words would lie past the first 32768, which no "
                           "draw passes\n");
    run = run_list(dir.path(), {"import", "--keep-order"}, second);
    EXPECT_EQ(run.out, "added 10, " + counts +
                           "dic.txt: 2 of the words added lie past the first 32768, which no "
                           "draw passes\n");
}

TEST(ListToolImportEncodings, Cp949InputAndMaxLength)
{
    TempDir dir;
    // 한국어 apple 가 and an invalid pair; at most two characters.
    std::string input = KOREAN + " apple \xB0\xA1 ok \xFF\xFF\n";
    RunResult run = run_list(
        dir.path(), {"import", "--from", "cp949", "--min=1", "--max=2", "--keep-order"}, input);
    EXPECT_EQ(run.out, "added 2, already there 0, repeated 0, skipped 3 (not CP949 1, no CP949 "
                       "form 0, not letters 0, cannot be won 0, too long 0, outside --min/--max "
                       "2)\n");
    EXPECT_EQ(dir.read("dic.txt"), "\xB0\xA1\r\nOK\r\n");
}

TEST(ListToolImportDryRun, CountsAndWritesNothing)
{
    TempDir dir;
    RunResult run = run_list(dir.path(), {"import", "--dry-run"}, "CAT DOG CAT\n");
    EXPECT_EQ(run.out, "would add 2, already there 0, repeated 1, skipped 0 (not UTF-8 0, no "
                       "CP949 form 0, not letters 0, cannot be won 0, too long 0, outside "
                       "--min/--max 0)\n");
    EXPECT_FALSE(dir.exists("dic.txt"));
    dir.write("dic.txt", "DOG\r\n");
    run = run_list(dir.path(), {"import", "--dry-run"}, "CAT DOG\n");
    EXPECT_EQ(run.out.substr(0, 30), "would add 1, already there 1, ");
    EXPECT_EQ(dir.read("dic.txt"), "DOG\r\n");
}

// Nothing to add: a missing list is not created.
TEST(ListToolImportDryRun, NothingToAddCreatesNoList)
{
    TempDir dir;
    RunResult run = run_list(dir.path(), {"import"}, "e-mail 42\n");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_FALSE(dir.exists("dic.txt"));
}

struct RefusedCase {
    const char *name;
    std::vector<std::string> args;
    std::string message;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListToolImportRefused : public testing::TestWithParam<RefusedCase> {};

// One line, status 2, and the list as it was.
TEST_P(ListToolImportRefused, SaysWhyAndLeavesTheList)
{
    const RefusedCase &c = GetParam();
    TempDir dir;
    const std::string list = "PLUM\r\n";
    dir.write("dic.txt", list);
    dir.write("good.txt", "CAT\n");
    mkdir(dir.file("folder").c_str(), 0755);
    RunResult run = run_list(dir.path(), c.args, "DOG\n");
    EXPECT_EQ(run.out, "wordguess-list: " + c.message + "\n");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(dir.read("dic.txt"), list);
}

const std::string SEE_HELP = " (see wordguess-list --help)";

INSTANTIATE_TEST_SUITE_P(
    Table, ListToolImportRefused,
    testing::Values(
        RefusedCase{"MissingInput", {"import", "good.txt", "none.txt"},
                    "none.txt: No such file or directory"},
        RefusedCase{"InputIsAFolder", {"import", "folder"}, "folder: is a folder"},
        RefusedCase{"UnknownOption", {"import", "--fast"}, "unknown option --fast" + SEE_HELP},
        RefusedCase{"UnknownEncoding", {"import", "--from", "latin1"},
                    "unknown encoding for --from: latin1 (utf-8 or cp949)" + SEE_HELP},
        RefusedCase{"NoValue", {"import", "--min"}, "--min needs a value" + SEE_HELP},
        RefusedCase{"ZeroMinimum", {"import", "--min=0"},
                    "--min needs a whole number from 1: 0" + SEE_HELP},
        RefusedCase{"NotANumber", {"import", "--max", "5x"},
                    "--max needs a whole number from 1: 5x" + SEE_HELP},
        RefusedCase{"MinAboveMax", {"import", "--min", "5", "--max", "3"},
                    "import: --min is more than --max" + SEE_HELP}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST(ListToolImportRefusedList, AFolderOrAnInnerEndMark)
{
    TempDir dir;
    mkdir(dir.file("dic.txt").c_str(), 0755);
    RunResult run = run_list(dir.path(), {"import"}, "CAT\n");
    EXPECT_EQ(run.out, "wordguess-list: dic.txt: is a folder\n");
    EXPECT_EQ(run.exit_code, 2);

    TempDir other;
    const std::string list = "PLUM\r\n\x1A" "FIG\r\n";
    other.write("dic.txt", list);
    run = run_list(other.path(), {"import"}, "CAT\n");
    EXPECT_EQ(run.out, "wordguess-list: dic.txt: a 0x1A before its end would hide new words; "
                       "nothing added (wordguess-list check shows where)\n");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(other.read("dic.txt"), list);
}

// A write cut short by a file-size limit: the list is as it was, and a list
// the import made is gone again.
TEST(ListToolImportRefusedList, AFailedWriteLeavesNothing)
{
    for (bool signal_ignored : {true, false}) {
        SCOPED_TRACE(signal_ignored ? "SIGXFSZ ignored" : "SIGXFSZ as it comes");
        for (const std::optional<std::string> &before :
             {NO_FILE, std::optional<std::string>("PLUM\r\nFIG\x1A")}) {
            TempDir dir;
            if (before)
                dir.write("dic.txt", *before);
            RunOptions options = list_options(dir.path(), {"import"}, "CAT DOG EMU\n");
            options.in_child = file_size_limit(12, signal_ignored);
            RunResult run = run_piped(options);
            EXPECT_EQ(run.out, "wordguess-list: dic.txt: the words could not be written: File "
                               "too large; the list is as it was\n");
            EXPECT_EQ(run.exit_code, 2);
            ASSERT_EQ(dir.exists("dic.txt"), before.has_value());
            if (before) {
                EXPECT_EQ(dir.read("dic.txt"), *before);
            }
        }
    }
}

// More words than one batch: the input is taken in batches, each looked up
// in the list and written under the one lock, and flushed together.
std::string batch_word(int n)
{
    std::string word = "X";
    for (int i = 0; i < 4; i++, n /= 26)
        word += (char)('A' + n % 26);
    return word;
}

const int MANY = 140000;  // more than one batch of 131,072

std::string many_words(int from, int to)
{
    std::string text;
    for (int i = from; i < to; i++)
        text += batch_word(i) + "\n";
    return text;
}

TEST(ListToolImportBatches, EveryWordOnceWithRepeatsAcrossBatches)
{
    TempDir dir;
    const std::string list = "PLUM\r\n" + batch_word(3) + "\r\n";
    dir.write("dic.txt", list);
    // Words of the first batch come again in the second.
    dir.write("input.txt", many_words(0, MANY) + many_words(100, 110));
    RunResult run = run_list(dir.path(), {"import", "input.txt"});
    EXPECT_EQ(run.out.substr(0, 45), "added 139999, already there 1, repeated 10, s") << run.out;
    EXPECT_EQ(run.exit_code, 0);
    std::string after = dir.read("dic.txt");
    ASSERT_EQ(after.substr(0, list.size()), list);
    std::vector<std::string> lines = crlf_lines(after.substr(list.size()));
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected;
    for (int i = 0; i < MANY; i++) {
        if (i != 3)
            expected.push_back(batch_word(i));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(lines == expected) << lines.size() << " lines";
}

// A failure after a batch was written takes back every batch: the input
// ending in a file that cannot be read, a write cut short by a file-size
// limit.  The list is as it was, and a list the import made is gone.
TEST(ListToolImportBatches, AFailureInALaterBatchPutsTheListBack)
{
    for (bool fails_writing : {false, true}) {
        for (const std::optional<std::string> &before :
             {NO_FILE, std::optional<std::string>("PLUM\r\nFIG\x1A")}) {
            SCOPED_TRACE(fails_writing ? "write" : "read");
            TempDir dir;
            if (before)
                dir.write("dic.txt", *before);
            dir.write("input.txt", many_words(0, MANY));
            std::vector<std::string> args = {"import", "input.txt"};
            if (!fails_writing)
                args.push_back("missing.txt");
            RunOptions options = list_options(dir.path(), args);
            // Room for the first batch's lines, not for all.
            if (fails_writing)
                options.in_child = file_size_limit(950000);
            RunResult run = run_piped(options);
            EXPECT_EQ(run.out, fails_writing ? "wordguess-list: dic.txt: the words could not be "
                                               "written: File too large; the list is as it was\n"
                                             : "wordguess-list: missing.txt: No such file or "
                                               "directory\n");
            EXPECT_EQ(run.exit_code, 2);
            ASSERT_EQ(dir.exists("dic.txt"), before.has_value());
            if (before) {
                EXPECT_EQ(dir.read("dic.txt"), *before);
            }
        }
    }
}

// Two batches of the size they have now, 131,072 words: a word the list
// held that comes in the second, words of the first that come again in
// the second, and a write of the second that fails, which takes back the
// first.
TEST(ListToolImportBatches, TwoBatchesOfTodaysSize)
{
    const int words = 140000;
    std::string list = "PLUM\r\n";
    for (int n : {3, 135000})
        list += batch_word(n) + "\r\n";
    for (bool fails_writing : {false, true}) {
        SCOPED_TRACE(fails_writing ? "write" : "all");
        TempDir dir;
        dir.write("dic.txt", list);
        dir.write("input.txt", many_words(0, words) + many_words(100, 110));
        RunOptions options = list_options(dir.path(), {"import", "input.txt"});
        if (fails_writing)
            options.in_child = file_size_limit(950000);  // the first batch's lines, not all
        RunResult run = run_piped(options);
        std::string after = dir.read("dic.txt");
        if (fails_writing) {
            EXPECT_EQ(run.out, "wordguess-list: dic.txt: the words could not be written: File "
                               "too large; the list is as it was\n");
            EXPECT_EQ(run.exit_code, 2);
            EXPECT_EQ(after, list);
            continue;
        }
        EXPECT_EQ(run.out.substr(0, 46), "added 139998, already there 2, repeated 10, sk") << run.out;
        EXPECT_EQ(run.exit_code, 0);
        ASSERT_EQ(after.substr(0, list.size()), list);
        std::vector<std::string> lines = crlf_lines(after.substr(list.size()));
        std::sort(lines.begin(), lines.end());
        std::vector<std::string> expected;
        for (int i = 0; i < words; i++) {
            if (i != 3 && i != 135000)
                expected.push_back(batch_word(i));
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_TRUE(lines == expected) << lines.size() << " lines";
    }
}

// Input that is no text: a zero byte anywhere, in the first block or in
// a later batch after the first was written, in a file or on standard
// input, refuses the whole import; the list stays byte for byte.
TEST(ListToolImportNoText, AZeroByteRefusesEverything)
{
    struct Case {
        const char *name;
        std::string input;
        bool from_file;
    };
    // In the second batch.
    const std::string later = many_words(0, MANY) + std::string("XNULL\0XNEXT\n", 12);
    for (const Case &c : std::vector<Case>{
             {"FirstBlockFile", std::string("CAT DOG\0EMU\n", 12), true},
             {"FirstBlockStandardInput", std::string("\xFF\xFE" "C\0A\0T\0", 8), false},
             {"LaterBatchFile", later, true},
             {"LaterBatchStandardInput", later, false}}) {
        SCOPED_TRACE(c.name);
        for (const std::optional<std::string> &before :
             {NO_FILE, std::optional<std::string>("PLUM\r\nFIG\x1A")}) {
            TempDir dir;
            if (before)
                dir.write("dic.txt", *before);
            dir.write("input.bin", c.input);
            RunResult run = c.from_file ? run_list(dir.path(), {"import", "input.bin"})
                                        : run_list(dir.path(), {"import"}, c.input);
            EXPECT_EQ(run.out, std::string("wordguess-list: ") +
                                   (c.from_file ? "input.bin" : "standard input") +
                                   ": holds a zero byte, so it is no text; nothing added\n");
            EXPECT_EQ(run.exit_code, 2);
            ASSERT_EQ(dir.exists("dic.txt"), before.has_value());
            if (before) {
                EXPECT_EQ(dir.read("dic.txt"), *before);
            }
        }
    }
}

// Words of one letter are left out unless --min 1 asks for them; a --max
// below the default minimum asks for short words too.
TEST(ListToolImportLength, OneLetterWordsOnlyWhenAskedFor)
{
    struct Case {
        std::vector<std::string> args;
        std::string after;
        std::string counts;
    };
    const std::string input = "I saw a cat " + cp949("가") + " " + cp949("가지") + "\n";
    for (const Case &c : std::vector<Case>{
             {{"import", "--keep-order", "--from", "cp949"},
              "SAW\r\nCAT\r\n" + cp949("가지") + "\r\n",
              "added 3, already there 0, repeated 0, skipped 3 (not CP949 0, no CP949 form 0, "
              "not letters 0, cannot be won 0, too long 0, outside --min/--max 3)\n"},
             {{"import", "--keep-order", "--from", "cp949", "--min", "1"},
              "I\r\nSAW\r\nA\r\nCAT\r\n" + cp949("가") + "\r\n" + cp949("가지") + "\r\n",
              "added 6, already there 0, repeated 0, skipped 0 (not CP949 0, no CP949 form 0, "
              "not letters 0, cannot be won 0, too long 0, outside --min/--max 0)\n"},
             {{"import", "--keep-order", "--from", "cp949", "--max", "1"},
              "I\r\nA\r\n" + cp949("가") + "\r\n",
              "added 3, already there 0, repeated 0, skipped 3 (not CP949 0, no CP949 form 0, "
              "not letters 0, cannot be won 0, too long 0, outside --min/--max 3)\n"}}) {
        TempDir dir;
        RunResult run = run_list(dir.path(), c.args, input);
        EXPECT_EQ(run.out, c.counts);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(dir.read("dic.txt"), c.after);
    }
}

// Words that the lookups' shortcuts could take for one another.  The pairs
// were found by a search over generated words for what they share inside:
// the slot's bits of the candidates' table, the slot of the cache of words
// already found in the list.
TEST(ListToolImportLookalikes, EachWordCountedAsItself)
{
    struct Case {
        const char *name;
        std::string list;
        std::string input;
        std::string counts;
    };
    for (const Case &c : std::vector<Case>{
             // A word of the input that is the start of an earlier one,
             // their slots alike: both are new.
             {"StartOfAnEarlierWord", "", "PREFIXSJAV PREFIX\n", "added 2, already there 0"},
             // Words of 17 to 24 bytes alike in their first 16, their
             // cache slots alike: each found in the list for itself.
             {"AlikeInTheirFirstSixteenBytes",
              "SEENPREFIXABCDEFNBAA\r\nSEENPREFIXABCDEFRBAA\r\n",
              "SEENPREFIXABCDEFNBAA SEENPREFIXABCDEFRBAA\n", "added 0, already there 2"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (!c.list.empty())
            dir.write("dic.txt", c.list);
        RunResult run = run_list(dir.path(), {"import", "--keep-order"}, c.input);
        EXPECT_EQ(run.out.substr(0, c.counts.size()), c.counts) << run.out;
        EXPECT_EQ(run.exit_code, 0);
    }
}

// A first batch that is full reads the list to its end, so that a word of
// a later batch that the list held before counts as already there, not as
// a repeat; found all its words early, the first batch still reads on.
TEST(ListToolImportBatches, AFullFirstBatchCountsTheWholeList)
{
    const int batch = 131072;
    TempDir dir;
    std::string list;
    std::string input;
    for (int i = 0; i < batch; i++) {
        list += batch_word(i) + "\r\n";
        input += batch_word(i) + "\n";
    }
    for (int i = 0; i < 200000; i++)
        list.append("Y").append(std::to_string(i)).append("\r\n");
    list += "XLAST\r\n";
    input += "XLAST\n";
    dir.write("dic.txt", list);
    dir.write("input.txt", input);
    RunResult run = run_list(dir.path(), {"import", "--keep-order", "input.txt"});
    EXPECT_EQ(run.out.substr(0, 47), "added 0, already there 131073, repeated 0, skip") << run.out;
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dir.read("dic.txt"), list);
}

TEST(ListToolHelp, HelpAndVersion)
{
    TempDir dir;
    RunResult help = run_list(dir.path(), {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind("usage: wordguess-list check [FILE]\n", 0), 0u);
    EXPECT_NE(help.out.find("--keep-order"), std::string::npos);
    EXPECT_EQ(run_list(dir.path(), {"import", "--help"}).out, help.out);
    RunResult version = run_list(dir.path(), {"--version"});
    EXPECT_EQ(version.out.rfind("wordguess-list 1.", 0), 0u);
    EXPECT_EQ(version.exit_code, 0);
    RunResult bare = run_list(dir.path(), {});
    EXPECT_EQ(bare.out.rfind("usage: ", 0), 0u);
    EXPECT_EQ(bare.exit_code, 2);
}

// Four imports and four copies of the game adding the same words at once,
// on a list long enough that each look through it takes a while.
TEST(ListToolImportConcurrent, WithTheGameEveryWordOnce)
{
    const int WORDS = 120, FILLER = 5000;
    TempDir dir;
    std::string list;
    for (int i = 0; i < FILLER; i++) {
        list += "F";  // appended: g++ 12 warns falsely of "F" + a temporary
        list += letters_word(i) + "\r\n";
    }
    dir.write("dic.txt", list);

    std::string all;
    for (int i = 0; i < WORDS; i++)
        all += letters_word(i) + "\n";
    std::vector<RunOptions> runs;
    for (int copy = 0; copy < 4; copy++) {
        std::string typed;
        for (int i = 0; i < WORDS; i++)
            typed += "2\n" + letters_word((i + copy * 30) % WORDS) + "\n";
        RunOptions game;
        game.dir = dir.path();
        game.input = typed;
        runs.push_back(game);
        runs.push_back(list_options(dir.path(), {"import"}, all));
    }
    std::vector<RunResult> results = run_piped_together(runs);

    const std::string saved_end = screen("] 단어를 저장하였습니다...\n");
    size_t added = 0;
    for (size_t i = 0; i < results.size(); i++) {
        const RunResult &run = results[i];
        EXPECT_TRUE(run.exited) << i;
        if (i % 2 == 0) {
            EXPECT_EQ(run.exit_code, 1);
            for (size_t at = run.out.find(saved_end); at != std::string::npos;
                 at = run.out.find(saved_end, at + 1))
                added++;
        } else {
            EXPECT_EQ(run.exit_code, 0) << run.out;
            added += std::stoul(run.out.substr(6));  // "added N, ..."
        }
    }
    EXPECT_EQ(added, (size_t)WORDS);

    std::string after = dir.read("dic.txt");
    ASSERT_EQ(after.substr(0, list.size()), list);
    std::vector<std::string> lines = crlf_lines(after.substr(list.size()));
    std::map<std::string, int> times;
    size_t bytes = 0;
    for (const std::string &line : lines) {
        times[line]++;
        bytes += line.size() + 2;
    }
    EXPECT_EQ(bytes, after.size() - list.size());  // whole lines only
    std::string wrong;
    for (int i = 0; i < WORDS; i++) {
        if (times[letters_word(i)] != 1) {
            wrong += " ";
            wrong += letters_word(i) + "x" + std::to_string(times[letters_word(i)]);
        }
    }
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(lines.size(), (size_t)WORDS);
}

}  // namespace
