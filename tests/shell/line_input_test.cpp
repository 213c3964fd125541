// The typed-input rules, on scripted byte sources.
#include "line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hands out one chunk per fill, as a terminal hands out one line per read;
// an empty chunk is one end of input.  Past the script, input has ended.
struct Script {
    // Used up from the front as bytes are handed out, so a script serves one run only.
    std::vector<std::string> chunks;
    // Index of the first chunk not yet handed out in full. Tests read it to see whether the code
    // asked for more input than it needed.
    size_t next = 0;
};

// Copies at most size bytes and removes them from the chunk, so a chunk larger than the reader's
// buffer is spread over several fills. next moves on only when the chunk is used up. An empty
// chunk returns 0 and is passed at once, which makes it a single end of input; past the last chunk
// every call returns 0.
size_t script_source(char *buf, size_t size, void *context)
{
    Script *script = static_cast<Script *>(context);
    if (script->next == script->chunks.size())
        return 0;
    std::string &chunk = script->chunks[script->next];
    size_t n = std::min(size, chunk.size());
    chunk.copy(buf, n);
    chunk.erase(0, n);
    if (chunk.empty())
        script->next++;
    return n;
}

// The reader is given the address of script and uses it on later fills, so an Input must stay
// where it was constructed; a copy would still read from the first object's script.
struct Input {
    Script script;
    LineInput in;
    Input(std::vector<std::string> chunks, bool terminal)
    {
        script.chunks = std::move(chunks);
        input_init(&in, script_source, &script, terminal);
    }
    // Reads up to the next end of input, which shows what earlier calls left unread. It uses that
    // input up, so it comes last in a test. c is an int so that CONSOLE_EOF stays distinct from
    // the byte values.
    std::string rest()
    {
        std::string all;
        for (int c; (c = input_read_char(&in)) != CONSOLE_EOF;)
            all += (char)c;
        return all;
    }
};

struct NumberCase {
    const char *typed;
    NumberStatus status;
    int32_t value;  // what the number holds afterwards; it starts at 77
    const char *left;
};

// PrintToString on a std::string escapes control characters, so a line feed in a case shows as \n
// in the test output.
void PrintTo(const NumberCase &c, std::ostream *os)
{
    *os << testing::PrintToString(std::string(c.typed));
}

// A case's name spelt from what was typed: "  \t3\n" is TypedSpSpTab3Lf.
std::string typed_name(const char *typed)
{
    // Test names may hold only letters and digits and must be unique in the suite. Any other
    // symbol in a new case needs its own branch in the switch, as the default copies the character
    // unchanged.
    std::string name = *typed ? "Typed" : "TypedNothing";
    for (; *typed; typed++) {
        switch (*typed) {
        case ' ': name += "Sp"; break;
        case '\t': name += "Tab"; break;
        case '\r': name += "Cr"; break;
        case '\n': name += "Lf"; break;
        case '+': name += "Plus"; break;
        case '-': name += "Minus"; break;
        default: name += *typed;
        }
    }
    return name;
}

class ReadNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumber, ReadsLikeScanf)
{
    const NumberCase &c = GetParam();
    Input input({c.typed}, false);
    // A starting value that no case reads, so a number written without NUMBER_READ would be
    // noticed.
    int32_t number = 77;
    EXPECT_EQ(input_read_number(&input.in, &number), c.status);
    EXPECT_EQ(number, c.value);
    EXPECT_EQ(input.rest(), c.left);
}

// Numbers too large keep their low 32 bits instead of stopping at a limit: 4294967297 is 2^32 + 1
// and gives 1, and 2147483648 wraps to INT32_MIN. A sign is used up even when no digit follows, so
// +x leaves only x, while the character that stopped the read stays. Blanks and line ends before
// the number are skipped, which is why two spaces and a line feed run into the end of input.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadNumber,
    testing::Values(NumberCase{"2abc\n", NUMBER_READ, 2, "abc\n"},
                    NumberCase{"  \t3\n", NUMBER_READ, 3, "\n"},
                    NumberCase{"+3\n", NUMBER_READ, 3, "\n"},
                    NumberCase{"-1\n", NUMBER_READ, -1, "\n"},
                    NumberCase{"\n\n\n4\n", NUMBER_READ, 4, "\n"},
                    NumberCase{"4294967297\n", NUMBER_READ, 1, "\n"},
                    NumberCase{"2147483648\n", NUMBER_READ, INT32_MIN, "\n"},
                    NumberCase{"-2147483648\n", NUMBER_READ, INT32_MIN, "\n"},
                    NumberCase{"99999999999999999999\n", NUMBER_READ, 1661992959, "\n"},
                    NumberCase{"x\n", NUMBER_NONE, 77, "x\n"},
                    NumberCase{"+x\n", NUMBER_NONE, 77, "x\n"},
                    NumberCase{"-\n", NUMBER_NONE, 77, "\n"},
                    NumberCase{"  \n", NUMBER_END_OF_INPUT, 77, ""},
                    NumberCase{"", NUMBER_END_OF_INPUT, 77, ""},
                    NumberCase{"12", NUMBER_READ, 12, ""},
                    NumberCase{"\r\n5\r\n", NUMBER_READ, 5, "\n"}),
    [](const testing::TestParamInfo<NumberCase> &info) { return typed_name(info.param.typed); });

TEST(ReadNumber, WaitsAcrossEmptyLinesOnATerminal)
{
    Input input({"\n", "\n", "7\n"}, true);
    int32_t number = 0;
    EXPECT_EQ(input_read_number(&input.in, &number), NUMBER_READ);
    EXPECT_EQ(number, 7);
}

// The empty chunk ends the first read only. The end must not be remembered, or the second read
// would never ask for the chunk that holds 3.
TEST(ReadNumber, EndOfInputReachesOnlyTheReadThatMeetsItOnATerminal)
{
    Input input({"", "3\n"}, true);
    int32_t number = 0;
    EXPECT_EQ(input_read_number(&input.in, &number), NUMBER_END_OF_INPUT);
    EXPECT_EQ(input_read_number(&input.in, &number), NUMBER_READ);
    EXPECT_EQ(number, 3);
}

TEST(DiscardLine, DropsTheRestOfTheLineOnly)
{
    for (bool terminal : {true, false}) {
        Input input({"2abc\n", "next\n"}, terminal);
        int32_t number;
        input_read_number(&input.in, &number);
        input_discard_line(&input.in);
        EXPECT_EQ(input.rest(), "next\n") << "terminal " << terminal;
    }
}

TEST(DiscardLine, DropsNothingOnceTheLineIsRead)
{
    // Enter alone read as a character leaves nothing of its line.
    for (bool terminal : {true, false}) {
        // The line feed is already taken when the discard runs. A discard that simply read up to
        // the next line feed would swallow A and its line here.
        Input input({"\n", "A\n"}, terminal);
        EXPECT_EQ(input_read_char(&input.in), '\n');
        input_discard_line(&input.in);
        EXPECT_EQ(input_read_char(&input.in), 'A') << "terminal " << terminal;
    }
}

TEST(DiscardLine, NeverWaitsOnATerminal)
{
    // A line cut short by end of input: nothing more is asked for.
    Input input({"2ab", "later\n"}, true);
    int32_t number;
    input_read_number(&input.in, &number);
    input_discard_line(&input.in);
    // Still 1: the discard dropped the buffered ab and made no further fill, which at a real
    // terminal would block until the player typed another line.
    EXPECT_EQ(input.script.next, 1u);
    EXPECT_EQ(input.rest(), "later\n");
}

// Unlike at a terminal, a piped line is followed through as many fills as it takes to meet its
// line feed.
TEST(DiscardLine, ReadsALongPipedLineToItsEnd)
{
    std::string long_line = "1" + std::string(100000, 'x') + "\n";
    Input input({long_line, "after\n"}, false);
    int32_t number;
    input_read_number(&input.in, &number);
    input_discard_line(&input.in);
    EXPECT_EQ(input.rest(), "after\n");
}

TEST(DiscardLine, ReadsALongTerminalLineToItsEndAndNoFurther)
{
    // Longer than the buffer, the line comes in full fills; the fill that
    // left room held its end.
    std::string long_line = "1" + std::string(100000, 'x') + "\n";
    Input input({long_line, "after\n"}, true);
    int32_t number;
    input_read_number(&input.in, &number);
    input_discard_line(&input.in);
    // next became 1 when the last piece of the long line was handed out; one fill too many would
    // have taken the second chunk and made it 2.
    EXPECT_EQ(input.script.next, 1u);
    EXPECT_EQ(input.rest(), "after\n");
}

TEST(ReadChar, GivesBytesAsUnsigned)
{
    Input input({"\xB0\xA1\n"}, false);
    // As a signed char this byte would be -80; it must come back as 176.
    EXPECT_EQ(input_read_char(&input.in), 0xB0);
    EXPECT_EQ(input_read_char(&input.in), 0xA1);
    EXPECT_EQ(input_read_char(&input.in), '\n');
    EXPECT_EQ(input_read_char(&input.in), CONSOLE_EOF);
}

TEST(ReadChar, CrLfReadsAsLfOnlyWhenNotATerminal)
{
    // The CR ends one fill and the LF begins the next, so the pair has to be recognised across the
    // boundary. The CR before C has no LF after it and stays.
    Input piped({"A\r", "\nB\rC\n"}, false);
    EXPECT_EQ(piped.rest(), "A\nB\rC\n");
    Input terminal({"A\r\n"}, true);
    EXPECT_EQ(terminal.rest(), "A\r\n");
}

struct LineCase {
    std::vector<std::string> chunks;
    LineStatus status;
    std::string line;
    std::string left;
};

TEST(ReadLine, Table)
{
    // The buffer below has 40 bytes, one of them for the terminator: 39 characters fit, and 40 are
    // too long. An overlong line keeps its first 39 characters and is still read through its line
    // feed, so x is next either way. A last line without a line feed counts as read.
    std::string b39(39, 'b'), b40(40, 'b');
    std::vector<LineCase> cases = {
        {{"apple\n", "x"}, LINE_READ, "apple", "x"},
        {{"\n", "x"}, LINE_READ, "", "x"},
        {{" ice cream \n"}, LINE_READ, " ice cream ", ""},
        {{b39 + "\n", "x"}, LINE_READ, b39, "x"},
        {{b40 + "\n", "x"}, LINE_TOO_LONG, b39, "x"},
        {{std::string(100000, 'c') + "\nx"}, LINE_TOO_LONG, std::string(39, 'c'), "x"},
        {{"last"}, LINE_READ, "last", ""},
        {{"dos\r\n", "x"}, LINE_READ, "dos", "x"},
    };
    for (const LineCase &c : cases) {
        Input input(c.chunks, false);
        char buf[40];
        EXPECT_EQ(input_read_line(&input.in, buf, sizeof buf), c.status) << c.chunks[0];
        EXPECT_EQ(std::string(buf), c.line);
        EXPECT_EQ(input.rest(), c.left);
    }
}

// An empty line gives LINE_READ and an empty string, so only the status tells it from the end of
// input, where the old contents stay in the buffer.
TEST(ReadLine, EndOfInputLeavesTheBufferUntouched)
{
    Input input({}, false);
    char buf[40] = "keep";
    EXPECT_EQ(input_read_line(&input.in, buf, sizeof buf), LINE_END_OF_INPUT);
    EXPECT_STREQ(buf, "keep");
}

}  // namespace
