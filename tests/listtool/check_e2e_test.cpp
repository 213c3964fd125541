// wordguess-list check on small crafted lists: the report, byte for byte,
// and the exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "list_run.h"

using namespace harness;

namespace {

// One crafted list and the outcome expected of checking it. The list is written out byte for byte,
// so its line ends and any bytes above 0x7F have to be spelled as the file is to hold them.
struct CheckCase {
    const char *name;
    std::string list;
    std::string report;
    // 0 goes with a report ending in CLEAN, 1 with one ending in a "to fix" line. The 2 of a
    // refused run belongs to RefusedCase.
    int status;
};

// GoogleTest finds this by the argument's type and uses it to print a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.name;
}

// The two lines every report starts with.
std::string head(int words, int crlf, int lf)
{
    // The wording fits lists of at most 32768 words; tests with longer lists spell out their own
    // first line. A word passed over for its length is left out of words, though its line end
    // still counts: CAT and a 40-byte word on two CR LF lines give head(1, 2, 0).
    return "dic.txt: " + std::to_string(words) + " words, a draw reaches all of them\n" +
           "dic.txt: line ends: " + std::to_string(crlf) + " CR LF, " + std::to_string(lf) +
           " bare LF\n";
}

// Takes the place of the "to fix" summary, so a report holds one or the other.
const std::string CLEAN = "dic.txt: nothing to fix\n";

// Shared by two instantiations, Table for the kinds of finding and AcrossBlocks for the same kinds
// met at a block's end. A new case in either needs only a list and its report.
class ListToolCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(ListToolCheck, ReportsEachFinding)
{
    const CheckCase &c = GetParam();
    TempDir dir;
    dir.write("dic.txt", c.list);
    RunResult run = run_list(dir.path(), {"check"});
    EXPECT_EQ(run.out, c.report);
    // A run ended by a signal has no exit status of its own, so this is checked apart and names
    // the signal before the status is compared.
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exit_code, c.status);
    EXPECT_EQ(dir.read("dic.txt"), c.list);  // reading changes nothing
}

// One byte over the limit of 39, the shortest word that is passed over. The report shows its first
// 39 bytes and then three dots.
const std::string L40(40, 'L');

INSTANTIATE_TEST_SUITE_P(
    Table, ListToolCheck,
    testing::Values(
        CheckCase{"Clean", "CAT\r\n\xB0\xA1\xB3\xAA\r\nDOG\r\n", head(3, 3, 0) + CLEAN, 0},
        CheckCase{"CleanWithBareLineFeeds", "CAT\nDOG\n", head(2, 0, 2) + CLEAN, 0},
        // Two words whose hashes share the 56 bits the check keeps (found
        // by a search over generated words): told apart by their bytes.
        CheckCase{"OtherWordsOfOneKept", "UKPUMYJBRZFH\r\nHRHGEWLRZJBD\r\n",
                  head(2, 2, 0) + CLEAN, 0},
        CheckCase{"SeveralWordsALineAndBlankLines", "CAT DOG\tEMU\r\n\r\n  \r\nFOX\r\n",
                  head(4, 4, 0) + CLEAN, 0},
        CheckCase{"EndMarkAsLastByte", "CAT\r\n\x1A", head(1, 1, 0) + CLEAN, 0},
        CheckCase{"Empty", "", head(0, 0, 0) + CLEAN, 0},
        CheckCase{"TooLong", "CAT\r\n" + L40 + "\r\n",
                  head(1, 2, 0) + "dic.txt:2: a word of 40 bytes, passed over (at most 39): " +
                      std::string(39, 'L') + "...\n" + "dic.txt: to fix: over 39 bytes 1\n",
                  1},
        CheckCase{"Duplicates", "CAT\r\nDOG\r\nCAT\r\nDOG CAT\r\n",
                  head(5, 4, 0) + "dic.txt:3: CAT again, first on line 1\n" +
                      "dic.txt:4: DOG again, first on line 2\n" +
                      "dic.txt:4: CAT again, first on line 1\n" + "dic.txt: to fix: duplicates 3\n",
                  1},
        CheckCase{"LowerCase", "CAT\r\nCat\r\n",
                  head(2, 2, 0) +
                      "dic.txt:2: Cat holds a-z; guesses are upper-cased, so it is never won\n" +
                      "dic.txt: to fix: holding a-z 1\n",
                  1},
        CheckCase{"InnerEndMark", "CAT\r\n\x1A" "DOG\r\n",
                  head(1, 1, 0) +
                      "dic.txt:2: a 0x1A at byte 5 ends the list: the 5 bytes after it are never "
                      "read, and the game adds no word\n" +
                      "dic.txt: to fix: inner 0x1A 1\n",
                  1},
        CheckCase{"MixedLineEnds", "CAT\r\nDOG\nEMU\r\n",
                  head(3, 2, 1) +
                      "dic.txt:1: mixed line ends: 2 CR LF (first on line 1), 1 bare LF (first "
                      "on line 2)\n" +
                      "dic.txt: to fix: mixed line ends 1\n",
                  1},
        CheckCase{"LoneCarriageReturn", "CAT\rDOG\r\n",
                  head(2, 1, 0) +
                      "dic.txt:1: a carriage return without a line feed: white space, but no "
                      "line end\n" +
                      "dic.txt: to fix: lone CR 1\n",
                  1},
        // The very last byte, and the last before the end mark, have no
        // byte after them to be a line feed.
        CheckCase{"LoneCarriageReturnLast", "CAT\r\nDOG\r",
                  head(2, 1, 0) +
                      "dic.txt:2: a carriage return without a line feed: white space, but no "
                      "line end\n" +
                      "dic.txt:2: the last line has no line end\n" +
                      "dic.txt: to fix: lone CR 1, no line end at the end 1\n",
                  1},
        CheckCase{"LoneCarriageReturnBeforeTheEndMark", "CAT\r\nDOG\r\x1A",
                  head(2, 1, 0) +
                      "dic.txt:2: a carriage return without a line feed: white space, but no "
                      "line end\n" +
                      "dic.txt:2: a 0x1A cuts this line: the content ends with no line end\n" +
                      "dic.txt: to fix: lone CR 1, no line end at the end 1\n",
                  1},
        CheckCase{"NoLastLineEnd", "CAT\r\nDOG",
                  head(2, 1, 0) + "dic.txt:2: the last line has no line end\n" +
                      "dic.txt: to fix: no line end at the end 1\n",
                  1},
        CheckCase{"NotCp949", "CAT\r\nA\xFF\x80Z\r\n\xB0\r\n",
                  head(3, 3, 0) + "dic.txt:2: bytes that are no CP949 character: A\\xFF\\x80Z\n" +
                      "dic.txt:3: bytes that are no CP949 character: \\xB0\n" +
                      "dic.txt: to fix: not CP949 2\n",
                  1},
        CheckCase{"Utf8Signature", "\xEF\xBB\xBF" "CAT\r\n",
                  head(1, 1, 0) +
                      "dic.txt:1: a UTF-8 signature (EF BB BF), read as the start of the first "
                      "word\n" + "dic.txt: to fix: UTF-8 signature 1\n",
                  1}),
    [](const testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

// A list read in blocks of 64 KiB: what stands across a block's end is
// found as anywhere else.
std::string to_block_end(size_t before_end)
{
    return std::string("CAT\r\n").append(65536 - before_end - 5, ' ');
}

// 45 bytes, 6 over the limit. Its small letters bring no a-z finding in the report below, since a
// word passed over is reported for its length alone.
const std::string LONG_WORD = std::string("L").append(44, 'o');

// Each list places one thing on the boundary: a CR LF, a CR with no LF after it, the word cAT with
// its T in the second block, and LONG_WORD with 20 bytes before the end and 25 after. The lone CR
// shows that the next block's first byte decides whether a CR is part of a line end.
INSTANTIATE_TEST_SUITE_P(
    AcrossBlocks, ListToolCheck,
    testing::Values(
        CheckCase{"CrLfAcrossTheEnd", to_block_end(1) + "\r\nDOG\r\n", head(2, 3, 0) + CLEAN, 0},
        CheckCase{"LoneCrBeforeTheEnd", to_block_end(1) + "\rDOG\r\n",
                  head(2, 2, 0) +
                      "dic.txt:2: a carriage return without a line feed: white space, but no "
                      "line end\n" +
                      "dic.txt: to fix: lone CR 1\n",
                  1},
        CheckCase{"WordAcrossTheEnd", to_block_end(2) + "cAT\r\nCAT\r\n",
                  head(3, 3, 0) +
                      "dic.txt:2: cAT holds a-z; guesses are upper-cased, so it is never won\n" +
                      "dic.txt:3: CAT again, first on line 1\n" +
                      "dic.txt: to fix: holding a-z 1, duplicates 1\n",
                  1},
        CheckCase{"LongWordAcrossTheEnd", to_block_end(20) + LONG_WORD + "\nDOG\r\n",
                  head(2, 2, 1) +
                      "dic.txt:1: mixed line ends: 2 CR LF (first on line 1), 1 bare LF (first on "
                      "line 2)\n" +
                      "dic.txt:2: a word of 45 bytes, passed over (at most 39): " +
                      LONG_WORD.substr(0, 39) + "...\n" +
                      "dic.txt: to fix: over 39 bytes 1, mixed line ends 1\n",
                  1}),
    [](const testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

// Only the first ten of a kind are shown, then how many more.
TEST(ListToolCheckMany, ShowsTenOfAKindThenCounts)
{
    TempDir dir;
    std::string list;
    // Thirteen words, a to m, one finding each: ten are shown and three are left for the "and 3
    // more" line. The summary still counts all 13.
    for (int i = 0; i < 13; i++)
        list += std::string(1, (char)('a' + i)) + "\r\n";
    dir.write("dic.txt", list);
    RunResult run = run_list(dir.path(), {"check"});
    std::string expected = head(13, 13, 0);
    for (int i = 0; i < 10; i++)
        expected += "dic.txt:" + std::to_string(i + 1) + ": " + std::string(1, (char)('a' + i)) +
                    " holds a-z; guesses are upper-cased, so it is never won\n";
    expected += "dic.txt: and 3 more: holding a-z\ndic.txt: to fix: holding a-z 13\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exit_code, 1);
}

// The list's words, then the same words backwards: the repeats come in the
// file's order, each with the line its word came first on.  Few repeats
// are read again where they lie; very many take a second pass over the
// list.  Both tell them alike.
class ListToolCheckRepeats : public testing::TestWithParam<int> {};

TEST_P(ListToolCheckRepeats, ShowsTheFirstTenInTheFilesOrder)
{
    // Must be over 10, as the expected text has ten shown repeats and a line for the rest.
    const int count = GetParam();
    std::vector<std::string> words;
    for (int i = 0; i < count; i++) {
        std::string word;
        // Writes i in base 26 with the lowest digit first, padded with A to four letters: 27 gives
        // BBAA. Four letters tell 456976 numbers apart, so the first half of the list holds no
        // repeat for either count.
        for (int n = i; word.size() < 4; n /= 26)
            word += (char)('A' + n % 26);
        words.push_back(word);
    }
    std::string list;
    for (const std::string &word : words)
        list += word + "\r\n";
    // Going backwards makes the repeats' order differ from the order of the first lines: the first
    // repeat, on line count + 1, is of the word on line count. A report sorted by first line would
    // not match.
    for (int i = count - 1; i >= 0; i--)
        list += words[(size_t)i] + "\r\n";
    TempDir dir;
    dir.write("dic.txt", list);
    RunResult run = run_list(dir.path(), {"check"});

    // 24 words or 140000, one to a line, so this is also the number of CR LF and, for the larger,
    // well past the 32768 a draw reaches.
    const int total = 2 * count;
    std::string expected = "dic.txt: " + std::to_string(total) + " words, ";
    expected += total > 32768 ? "a draw reaches the first 32768\n" : "a draw reaches all of them\n";
    expected += "dic.txt: line ends: " + std::to_string(total) + " CR LF, 0 bare LF\n";
    // In the order of the lines.
    if (total > 32768 && count + 1 > 32769)
        expected += "dic.txt:32769: no draw reaches this word or any after it (only the first "
                    "32768 words)\n";
    for (int i = 0; i < 10; i++) {
        expected += "dic.txt:" + std::to_string(count + 1 + i) + ": ";
        expected += words[(size_t)(count - 1 - i)];
        expected += " again, first on line " + std::to_string(count - i) + "\n";
    }
    if (total > 32768 && count + 1 <= 32769)
        expected += "dic.txt:32769: no draw reaches this word or any after it (only the first "
                    "32768 words)\n";
    expected += "dic.txt: and " + std::to_string(count - 10) + " more: duplicates\n";
    // All of the second half are repeats, so the total is count, the ten shown included.
    std::string summary = "dic.txt: to fix: duplicates " + std::to_string(count);
    if (total > 32768) {
        // For 70000 this is 140000 - 32768 = 107232: every word past the limit counts, though the
        // report has a single line for them.
        summary += ", never drawn " + std::to_string(total - 32768);
    }
    expected += summary + "\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exit_code, 1);
}

// The two counts take the two ways of finding repeats described above the class, while the test
// expects the same form of report from both.
INSTANTIATE_TEST_SUITE_P(FewAndVeryMany, ListToolCheckRepeats, testing::Values(12, 70000),
    [](const testing::TestParamInfo<int> &info) { return std::to_string(info.param) + "Repeats"; });

// Past the ten shown, the repeats are counted by their hashes: two other
// words must not count as one.  03 and 00 00 once hashed alike.
TEST(ListToolCheckRepeatCount, OtherWordsOfLikeBytesAreNoRepeat)
{
    std::string list("\x03\n\x00\x00\n", 5);
    for (int i = 0; i < 12; i++)
        list += "A\n";
    TempDir dir;
    dir.write("dic.txt", list);
    RunResult run = run_list(dir.path(), {"check"});
    std::string expected = "dic.txt: 14 words, a draw reaches all of them\n"
                           "dic.txt: line ends: 0 CR LF, 14 bare LF\n";
    for (int line = 4; line <= 13; line++)
        expected += "dic.txt:" + std::to_string(line) + ": A again, first on line 3\n";
    expected += "dic.txt: and 1 more: duplicates\ndic.txt: to fix: duplicates 11\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exit_code, 1);
}

// A draw reaches only the first 32,768 words.
TEST(ListToolCheckMany, WordsNoDrawReaches)
{
    TempDir dir;
    std::string list;
    for (int i = 0; i < 32770; i++) {
        std::string word;
        for (int n = i; word.size() < 4; n /= 26)
            word += (char)('A' + n % 26);
        list += word + "\r\n";
    }
    dir.write("dic.txt", list);
    RunResult run = run_list(dir.path(), {"check"});
    EXPECT_EQ(run.out, "dic.txt: 32770 words, a draw reaches the first 32768\n"
                       "dic.txt: line ends: 32770 CR LF, 0 bare LF\n"
                       "dic.txt:32769: no draw reaches this word or any after it (only the "
                       "first 32768 words)\n"
                       "dic.txt: to fix: never drawn 2\n");
    EXPECT_EQ(run.exit_code, 1);
}

// Two million words of one byte: the hashes' pool has room for them only
// when every chunk of it is filled to its last key.
TEST(ListToolCheckMany, OneByteWordsFillThePool)
{
    TempDir dir;
    std::string list;
    // Only 26 different words occur, so 2000000 - 26 = 1999974 are repeats, and 2000000 - 32768 =
    // 1967232 are never drawn.
    for (int i = 0; i < 2000000; i++) {
        list += (char)('A' + i % 26);
        list += '\n';
    }
    dir.write("dic.txt", list);
    RunResult run = run_list(dir.path(), {"check"});
    // Compares from the summary on. If a failed run printed no summary, find returns npos and
    // substr throws, which GoogleTest reports as a failure of this test.
    EXPECT_EQ(run.out.substr(run.out.find("dic.txt: to fix: ")),
              "dic.txt: to fix: duplicates 1999974, never drawn 1967232\n")
        << run.out;
    EXPECT_EQ(run.exit_code, 1);
}

TEST(ListToolCheckFiles, ChecksTheFileNamed)
{
    TempDir dir;
    dir.write("other.txt", "CAT\r\nCAT\r\n");
    // The folder holds no dic.txt, so the words can only come from the named file, and each line
    // of the report has to begin with that name.
    RunResult run = run_list(dir.path(), {"check", "other.txt"});
    EXPECT_EQ(run.out, "other.txt: 2 words, a draw reaches all of them\n"
                       "other.txt: line ends: 2 CR LF, 0 bare LF\n"
                       "other.txt:2: CAT again, first on line 1\n"
                       "other.txt: to fix: duplicates 1\n");
    EXPECT_EQ(run.exit_code, 1);
}

struct RefusedCase {
    const char *name;
    std::vector<std::string> args;
    // Without the leading program name and the closing line feed, which the test adds.
    std::string message;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListToolCheckRefused : public testing::TestWithParam<RefusedCase> {};

// One line on standard error, status 2.
TEST_P(ListToolCheckRefused, SaysWhyInOneLine)
{
    const RefusedCase &c = GetParam();
    TempDir dir;
    // A good list under the default name, so a command line that was wrongly accepted would have
    // something to check and would show a report. It also lets TwoFiles fail for the extra
    // argument and not for a missing file.
    dir.write("dic.txt", "CAT\r\n");
    mkdir(dir.file("folder").c_str(), 0755);
    RunResult run = run_list(dir.path(), c.args);
    // Compared whole, so any part of a report printed before the refusal fails the test.
    EXPECT_EQ(run.out, "wordguess-list: " + c.message + "\n");
    EXPECT_EQ(run.exit_code, 2);
}

// Covers files that cannot serve as a list and command lines that are not understood; both end
// with status 2, apart from the 1 of a list with findings. /dev/zero has no end, so it has to be
// refused by its kind and not by reading it through.
INSTANTIATE_TEST_SUITE_P(
    Table, ListToolCheckRefused,
    testing::Values(
        RefusedCase{"Missing", {"check", "none.txt"}, "none.txt: No such file or directory"},
        RefusedCase{"Folder", {"check", "folder"}, "folder: is a folder"},
        RefusedCase{"Device", {"check", "/dev/zero"},
                    "/dev/zero: is no regular file; the game reads no words from it"},
        RefusedCase{"TwoFiles", {"check", "dic.txt", "dic.txt"},
                    "check takes one file: dic.txt is one too many (see wordguess-list --help)"},
        RefusedCase{"UnknownOption", {"check", "--fast"},
                    "unknown option --fast (see wordguess-list --help)"},
        RefusedCase{"UnknownCommand", {"mend"}, "unknown command mend (see wordguess-list --help)"}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

}  // namespace
