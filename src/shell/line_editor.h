// The line being typed at a terminal prompt.
//
// The text is CP949: characters of one byte, or two (a lead byte 0x81 to
// 0xFE and its trail).  The cursor, Backspace and Delete move by whole
// characters; how many columns a character takes is the terminal's to say
// (CharColumns).  Lines typed earlier in the run come back with Up and
// Down; they are kept in memory only.
//
// Pure logic: the console feeds it the bytes of one key press at a time,
// lays out the prompt with spot_after and draws what editor_view says.
#pragma once

#include <cstddef>

// The longest line taken; what is typed beyond it is dropped.  Any line
// longer than a word is already too long for every reader of a line.
constexpr size_t EDIT_LINE_MAX = 1024;
constexpr int EDIT_HISTORY_LINES = 32;

struct EditedLine {
    char text[EDIT_LINE_MAX];
    size_t length;
};

struct LineEditor {
    EditedLine line;
    size_t cursor;  // byte offset, always at the start of a character
    size_t scroll;  // the first byte shown, when the line is wider than the room
    // The earlier lines, oldest first, and which one is shown: 0 is the
    // line being typed, kept in draft while an earlier one is shown.
    EditedLine history[EDIT_HISTORY_LINES];
    int history_count;
    int browsing;
    EditedLine draft;
};

enum EditResult {
    EDIT_GOES_ON,
    EDIT_LINE_DONE,       // Enter: the line is complete
    EDIT_END_OF_INPUT,    // Ctrl+D on an empty line
    EDIT_DRAW_SCREEN,     // Ctrl+L: the screen is to be drawn again
};

// Starts a new, empty line; the history stays.
void editor_begin(LineEditor *editor);

// Applies one key press: its bytes as the terminal sent them, a character
// already in CP949 (one or two bytes), a control byte, or an escape
// sequence.  Unknown keys and control bytes change nothing; Tab is text.
// Ctrl+B, F, P and N are Left, Right, Up and Down; Ctrl+W erases the word
// before the cursor, Ctrl+K the line from the cursor on.
EditResult editor_key(LineEditor *editor, const unsigned char *key, size_t length);

// Keeps the finished line in the history (empty lines and repeats are not).
void editor_remember(LineEditor *editor);

// The columns a terminal gives one character of the line: a byte that is
// no control byte, or a lead byte and its trail.  Tab shows as one blank.
using CharColumns = size_t (*)(const char *character, size_t length);

// What to show in a room of columns: the bytes from start, length of
// them, after a '<' when text is hidden on the left, and a '>' after them
// when text is hidden on the right.  Text and marks never take more than
// the room; the cursor, at cursor_column from the left, stands past it
// only at the end of the line.
struct EditView {
    size_t start;
    size_t length;
    size_t cursor_column;
    bool hidden_left;
    bool hidden_right;
};
EditView editor_view(LineEditor *editor, size_t columns, CharColumns columns_of);

// The length of the character that starts at text[at].
size_t char_length_at(const char *text, size_t length, size_t at);

// A place on the screen counted from the start of the row a text begins
// on.  column == the screen's width: the last column was just written and
// the terminal waits to wrap.
struct ScreenSpot {
    size_t row;
    size_t column;
};

// Where text shown from spot leaves the cursor on a screen columns wide:
// CP949 text as it goes out, control bytes already made '?'.  A character
// too wide for the rest of a row goes to the next.
ScreenSpot spot_after(ScreenSpot spot, const char *text, size_t length, size_t columns,
                      CharColumns columns_of);
