// The line editor's logic on its own: what a narrow room shows, the keys,
// the longest line, the bounded history, where a prompt leaves the cursor.
#include <gtest/gtest.h>

#include <string>

#include "line_editor.h"

namespace {

LineEditor editor;

void type(const std::string &keys)
{
    for (size_t i = 0; i < keys.size(); i++) {
        const unsigned char *key = (const unsigned char *)keys.data() + i;
        size_t length = (key[0] >= 0x81 && key[0] <= 0xFE) ? 2 : 1;
        if (key[0] == 0x1B)
            length = keys.find_first_of("ABCDFH~", i) - i + 1;
        editor_key(&editor, key, length);
        i += length - 1;
    }
}

std::string line()
{
    return std::string(editor.line.text, editor.line.length);
}

// A CP949 terminal: a column for each byte.
size_t byte_columns(const char *, size_t length)
{
    return length;
}

// A terminal that shows some double-byte characters one column wide, as a
// UTF-8 terminal does Greek letters: here those with lead byte 0xA5.
size_t narrow_greek(const char *character, size_t length)
{
    return (unsigned char)character[0] == 0xA5 ? 1 : length;
}

// The view as the terminal shows it, marks included, then the cursor's
// column.
std::string shown(size_t columns, CharColumns columns_of = byte_columns)
{
    EditView view = editor_view(&editor, columns, columns_of);
    return std::string(view.hidden_left ? "<" : "") +
           std::string(editor.line.text + view.start, view.length) +
           (view.hidden_right ? ">" : "") + "|" + std::to_string(view.cursor_column);
}

TEST(LineEditor, NarrowRoomScrollsToKeepTheCursorInSightAndMarksWhatIsHidden)
{
    editor_begin(&editor);
    type("abcdefghij");
    EXPECT_EQ(shown(20), "abcdefghij|10");
    EXPECT_EQ(shown(10), "abcdefghij|10");  // the cursor past the room's end
    EXPECT_EQ(shown(6), "<fghij|6");
    type("\x1b[H");
    EXPECT_EQ(shown(6), "abcde>|0");
    type("\x1b[C\x1b[C\x1b[C\x1b[C");
    EXPECT_EQ(shown(6), "abcde>|4");
    type("\x1b[C");
    EXPECT_EQ(shown(6), "<cdef>|4");
    type("\x1b[F\x7f\x7f\x7f\x7f");  // room again: all of it in sight
    EXPECT_EQ(shown(6), "abcdef|6");
}

TEST(LineEditor, ColumnsAreWhatTheTerminalSays)
{
    editor_begin(&editor);
    type("\xA5\xE1\xA5\xE2\xA5\xE3\xA5\xE4");  // four Greek letters
    EXPECT_EQ(shown(6, narrow_greek), "\xA5\xE1\xA5\xE2\xA5\xE3\xA5\xE4|4");
    EXPECT_EQ(shown(6, byte_columns), "<\xA5\xE3\xA5\xE4|5");
}

TEST(LineEditor, DoubleByteCharactersAreNeverSplit)
{
    editor_begin(&editor);
    type("a\xBB\xE7\xB0\xFA");  // a, then two Korean characters
    EXPECT_EQ(shown(4), "<\xB0\xFA|3");
    type("\x1b[D");
    EXPECT_EQ(shown(4), "<\xB0\xFA|1");
    type("\x1b[D");
    EXPECT_EQ(shown(4), "<\xBB\xE7>|1");
    type("\x1b[3~");
    EXPECT_EQ(line(), "a\xB0\xFA");
    type("\x7f");
    EXPECT_EQ(line(), "\xB0\xFA");
}

TEST(LineEditor, CharacterLengthsNeverPassTheEnd)
{
    struct {
        const char *text;
        size_t length;
        size_t at;
        size_t expected;
    } table[] = {
        {"a", 1, 0, 1},
        {"\xB0\xA1", 2, 0, 2},
        {"a\xB0", 2, 1, 1},  // a lone lead byte at the end
        {"\xB0", 1, 0, 1},
        {"\xB0" "a", 2, 0, 2},
    };
    for (const auto &row : table)
        EXPECT_EQ(char_length_at(row.text, row.length, row.at), row.expected) << row.text;
}

// Ctrl+D ends the input only on an empty line, wherever the cursor is.
TEST(LineEditor, CtrlDEndsOnlyAnEmptyLine)
{
    editor_begin(&editor);
    const unsigned char ctrl_d[] = {0x04};
    EXPECT_EQ(editor_key(&editor, ctrl_d, 1), EDIT_END_OF_INPUT);
    type("xabc\x1b[H");
    EXPECT_EQ(editor_key(&editor, ctrl_d, 1), EDIT_GOES_ON);
    EXPECT_EQ(line(), "abc");
}

TEST(LineEditor, EmacsKeys)
{
    struct {
        const char *keys;
        const char *line;
        size_t cursor;
    } table[] = {
        {"one two  \x17", "one ", 4},           // Ctrl+W: the word and the blanks after it
        {"one\ttwo\x17\x17", "", 0},
        {"one two\x02\x02\x17", "one wo", 4},  // Ctrl+B twice, then Ctrl+W
        {"\xB0\xA1\xB0\xA1 b\x02\x02\x17", " b", 0},
        {"abcd\x01\x06\x0b", "a", 1},          // Ctrl+A, Ctrl+F, Ctrl+K
        {"abcd\x02\x02\x06x", "abcxd", 4},
        {"\x17\x0b", "", 0},
    };
    for (const auto &row : table) {
        editor_begin(&editor);
        type(row.keys);
        EXPECT_EQ(line(), row.line) << row.keys;
        EXPECT_EQ(editor.cursor, row.cursor) << row.keys;
    }
    editor_begin(&editor);
    const unsigned char ctrl_l[] = {0x0C};
    EXPECT_EQ(editor_key(&editor, ctrl_l, 1), EDIT_DRAW_SCREEN);
}

TEST(LineEditor, CtrlPAndCtrlNBrowseTheHistory)
{
    editor = LineEditor{};
    editor_begin(&editor);
    type("first");
    editor_remember(&editor);
    editor_begin(&editor);
    type("draft\x10");
    EXPECT_EQ(line(), "first");
    type("\x0e");
    EXPECT_EQ(line(), "draft");
}

TEST(LineEditor, LeadByteWithoutItsTrailIsAQuestionMark)
{
    editor_begin(&editor);
    const unsigned char lead_then_enter[] = {0xB0, '\r'};
    EXPECT_EQ(editor_key(&editor, lead_then_enter, 2), EDIT_LINE_DONE);
    EXPECT_EQ(line(), "?");
}

TEST(LineEditor, TypingStopsAtTheLongestLine)
{
    editor_begin(&editor);
    type(std::string(EDIT_LINE_MAX + 10, 'x'));
    EXPECT_EQ(editor.line.length, EDIT_LINE_MAX);
    type("\x1b[H\x1b[3~y");
    EXPECT_EQ(line(), "y" + std::string(EDIT_LINE_MAX - 1, 'x'));
}

TEST(LineEditor, HistoryKeepsTheNewestLinesWithoutRepeats)
{
    editor = LineEditor{};
    for (int i = 0; i < EDIT_HISTORY_LINES + 5; i++) {
        editor_begin(&editor);
        type(std::to_string(i));
        editor_remember(&editor);
        editor_remember(&editor);  // the same again: kept once
    }
    editor_begin(&editor);
    editor_remember(&editor);  // an empty line: not kept
    EXPECT_EQ(editor.history_count, EDIT_HISTORY_LINES);
    std::string up;
    for (int i = 0; i < EDIT_HISTORY_LINES; i++)
        up += "\x1b[A";
    type(up);
    EXPECT_EQ(line(), "5");  // the oldest kept
    type("\x1b[A");
    EXPECT_EQ(line(), "5");
}

struct SpotCase {
    const char *name;
    std::string text;
    size_t columns;
    size_t row;
    size_t column;
};

// Where a prompt leaves the cursor: tabs, rows filled exactly (the terminal
// then waits to wrap), double-byte characters at the right margin.
TEST(ScreenSpot, FollowsTheTerminal)
{
    const std::string korean = "\xC0\xD4\xB7\xC2";  // two characters, four columns
    const SpotCase table[] = {
        {"Plain", "ab", 10, 0, 2},
        {"Tabs", "\t\tA - Z : ", 80, 0, 24},
        {"TabAtTheMargin", "abcdefg\t", 8, 0, 7},
        {"FillsTheRow", "abcd" + korean, 8, 0, 8},
        {"WrapsOnceMore", "abcd" + korean + "x", 8, 1, 1},
        {"WideCharacterAtTheMargin", "abcde" + korean, 8, 1, 2},
        {"LineEnds", "ab\r\ncd", 8, 1, 2},
        {"CarriageReturn", "abc\rd", 8, 0, 1},
        {"LeadByteBeforeAscii", "\xB0" "a", 8, 0, 2},
        {"LoneLeadByteAtTheEnd", "a\xB0", 8, 0, 2},
    };
    for (const SpotCase &c : table) {
        ScreenSpot spot = spot_after({0, 0}, c.text.data(), c.text.size(), c.columns, byte_columns);
        EXPECT_EQ(spot.row, c.row) << c.name;
        EXPECT_EQ(spot.column, c.column) << c.name;
    }
    ScreenSpot greek = spot_after({0, 0}, "\xA5\xE1:", 3, 8, narrow_greek);
    EXPECT_EQ(greek.column, 2u);
}

}  // namespace
