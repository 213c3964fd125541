// The line editor's logic on its own: what a narrow room shows, the
// longest line, the bounded history.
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

std::string shown(size_t columns)
{
    EditView view = editor_view(&editor, columns);
    return std::string(editor.line.text + view.start, view.length) + "|" +
           std::to_string(view.cursor_column);
}

TEST(LineEditor, NarrowRoomScrollsToKeepTheCursorInSight)
{
    editor_begin(&editor);
    type("abcdefghij");
    EXPECT_EQ(shown(20), "abcdefghij|10");
    EXPECT_EQ(shown(6), "fghij|5");
    type("\x1b[H");
    EXPECT_EQ(shown(6), "abcdef|0");
    type("\x1b[C\x1b[C\x1b[C\x1b[C\x1b[C");
    EXPECT_EQ(shown(6), "abcdef|5");
    type("\x1b[C");
    EXPECT_EQ(shown(6), "bcdefg|5");
}

TEST(LineEditor, DoubleByteCharactersAreNeverSplit)
{
    editor_begin(&editor);
    type("a\xBB\xE7\xB0\xFA");  // a, then two Korean characters
    EXPECT_EQ(shown(4), "\xB0\xFA|2");
    type("\x1b[D");
    EXPECT_EQ(shown(4), "\xB0\xFA|0");
    type("\x1b[D");
    EXPECT_EQ(shown(4), "\xBB\xE7\xB0\xFA|0");
    type("\x1b[3~");
    EXPECT_EQ(line(), "a\xB0\xFA");
    type("\x7f");
    EXPECT_EQ(line(), "\xB0\xFA");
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

}  // namespace
