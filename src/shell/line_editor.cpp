/*
 * Holds a CP949 line in a fixed buffer, changes it one key press at a time and works out which
 * part of it fits on the screen. A line runs from editor_begin through its keys to
 * editor_remember. editor_key sorts the bytes into text, control bytes and escape sequences;
 * several control bytes are handed on as cursor keys, so both take one path. Insertions, erasures
 * and whole-line copies leave the cursor at the start of a character or at the end. editor_view is
 * no mere query: it moves scroll, which the next call starts from.
 */
#include "line_editor.h"

#include <cstring>

#include "cp949.h"
#include "key_codes.h"

// A lead byte that is the last byte counts as one, so stepping by this length never runs past the
// end. The trail byte itself is not checked.
size_t char_length_at(const char *text, size_t length, size_t at)
{
    return is_cp949_lead((unsigned char)text[at]) && at + 1 < length ? 2 : 1;
}

// Walks from the start of the line because a trail byte may have a value in the lead range, so
// looking backwards cannot tell where a character begins. Gives 0 when at is 0.
static size_t previous_char(const EditedLine *line, size_t at)
{
    size_t start = 0;
    for (size_t i = 0; i < at; i += char_length_at(line->text, line->length, i))
        start = i;
    return start;
}

// Copies the line, so edits to a recalled one leave the history as it was.
static void set_line(LineEditor *editor, const EditedLine *line)
{
    editor->line = *line;
    editor->cursor = line->length;
}

// history_count is left alone, so it must be zero before the first line.
void editor_begin(LineEditor *editor)
{
    editor->line.length = 0;
    editor->cursor = 0;
    editor->scroll = 0;
    editor->browsing = 0;
}

static void insert(LineEditor *editor, const char *bytes, size_t length)
{
    EditedLine *line = &editor->line;
    // All or nothing: at 1023 bytes a two-byte character is dropped whole, never split.
    if (line->length + length > EDIT_LINE_MAX)
        return;
    memmove(line->text + editor->cursor + length, line->text + editor->cursor,
            line->length - editor->cursor);
    memcpy(line->text + editor->cursor, bytes, length);
    line->length += length;
    editor->cursor += length;
}

// Both ends must lie on character boundaries, with from no greater than to.
static void erase(LineEditor *editor, size_t from, size_t to)
{
    EditedLine *line = &editor->line;
    memmove(line->text + from, line->text + to, line->length - to);
    line->length -= to - from;
    editor->cursor = from;
}

// The earlier line step steps back (1) or forth (-1) from the one shown.
static void browse(LineEditor *editor, int step)
{
    int next = editor->browsing + step;
    if (next < 0 || next > editor->history_count)
        return;
    // Only leaving the typed line saves it; stepping between earlier lines must not overwrite the
    // draft.
    if (editor->browsing == 0)
        editor->draft = editor->line;
    editor->browsing = next;
    if (next == 0)
        set_line(editor, &editor->draft);
    else
        set_line(editor, &editor->history[editor->history_count - next]);
}

static bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// The start of the word before at, and of the blanks after it.
static size_t word_start(const EditedLine *line, size_t at)
{
    // For "ab cd" and two blanks, at goes from 7 to 5 here, then to 3 in the loop below.
    while (at > 0 && is_blank(line->text[at - 1]))
        at--;
    while (at > 0 && !is_blank(line->text[previous_char(line, at)]))
        at = previous_char(line, at);
    return at;
}

static void cursor_key(LineEditor *editor, int code)
{
    EditedLine *line = &editor->line;
    size_t at = editor->cursor;
    switch (code) {
    case KEY_LEFT:
        if (at > 0)
            editor->cursor = previous_char(line, at);
        break;
    case KEY_RIGHT:
        if (at < line->length)
            editor->cursor = at + char_length_at(line->text, line->length, at);
        break;
    case KEY_HOME:
        editor->cursor = 0;
        break;
    case KEY_END:
        editor->cursor = line->length;
        break;
    case KEY_DELETE:
        if (at < line->length)
            erase(editor, at, at + char_length_at(line->text, line->length, at));
        editor->cursor = at;
        break;
    case KEY_UP:
        browse(editor, 1);
        break;
    case KEY_DOWN:
        browse(editor, -1);
        break;
    }
}

static EditResult control_key(LineEditor *editor, unsigned char c)
{
    switch (c) {
    case '\r':
    case '\n':
        return EDIT_LINE_DONE;
    case CTRL_D:
        // On a line with text, Ctrl+D deletes the character under the cursor instead.
        if (editor->line.length == 0)
            return EDIT_END_OF_INPUT;
        cursor_key(editor, KEY_DELETE);
        break;
    case DEL:
    case CTRL_H:
        if (editor->cursor > 0)
            erase(editor, previous_char(&editor->line, editor->cursor), editor->cursor);
        break;
    case CTRL_A:
        cursor_key(editor, KEY_HOME);
        break;
    case CTRL_E:
        cursor_key(editor, KEY_END);
        break;
    case CTRL_B:
        cursor_key(editor, KEY_LEFT);
        break;
    case CTRL_F:
        cursor_key(editor, KEY_RIGHT);
        break;
    case CTRL_P:
        cursor_key(editor, KEY_UP);
        break;
    case CTRL_N:
        cursor_key(editor, KEY_DOWN);
        break;
    case CTRL_U:
        erase(editor, 0, editor->line.length);
        break;
    case CTRL_W:
        erase(editor, word_start(&editor->line, editor->cursor), editor->cursor);
        break;
    case CTRL_K:
        erase(editor, editor->cursor, editor->line.length);
        editor->cursor = editor->line.length;
        break;
    case CTRL_L:
        return EDIT_DRAW_SCREEN;
    }
    return EDIT_GOES_ON;
}

// Needs at least one byte, as key[0] is read unchecked.
EditResult editor_key(LineEditor *editor, const unsigned char *key, size_t length)
{
    unsigned char c = key[0];
    if (c == ESC) {
        if (length > 1) {
            KeyQueue codes = {};
            decode_key(key, length, &codes);
            // The first pop takes the KEY_EXTENDED prefix off, which leaves the key's own code for
            // the pop below.
            if (codes.count == 2 && key_queue_pop(&codes) == KEY_EXTENDED)
                cursor_key(editor, key_queue_pop(&codes));
        }
        return EDIT_GOES_ON;  // Esc alone, Alt and a key, unknown keys
    }
    if (c < 0x80 && is_text_byte(c)) {
        insert(editor, (const char *)key, 1);
    } else if (!is_text_byte(c)) {
        return control_key(editor, c);
    } else if (length == 2 && is_cp949_lead(c) && is_cp949_trail(key[1])) {
        insert(editor, (const char *)key, 2);
    } else if (length == 2) {
        insert(editor, "?", 1);  // a lead byte without its trail
        // The second byte counts as a key of its own: a lead byte followed by Enter adds '?' and
        // still completes the line. With length 1 the call cannot come back here.
        return editor_key(editor, key + 1, 1);
    } else {
        insert(editor, "?", 1);  // no CP949 character
    }
    return EDIT_GOES_ON;
}

void editor_remember(LineEditor *editor)
{
    const EditedLine *line = &editor->line;
    // Comes before the early returns, so browsing ends even when nothing is stored.
    editor->browsing = 0;
    if (line->length == 0)
        return;
    if (editor->history_count > 0) {
        // Only the newest line is compared; the same text further back is kept twice.
        const EditedLine *last = &editor->history[editor->history_count - 1];
        if (last->length == line->length && memcmp(last->text, line->text, line->length) == 0)
            return;
    }
    if (editor->history_count == EDIT_HISTORY_LINES) {
        // Drops the oldest of the 32 lines and moves the other 31 down, freeing the last place.
        memmove(&editor->history[0], &editor->history[1],
                sizeof editor->history[0] * (EDIT_HISTORY_LINES - 1));
        editor->history_count--;
    }
    editor->history[editor->history_count++] = *line;
}

static size_t columns_at(const EditedLine *line, size_t at, CharColumns columns_of)
{
    return columns_of(line->text + at, char_length_at(line->text, line->length, at));
}

static size_t columns_between(const EditedLine *line, size_t from, size_t to,
                              CharColumns columns_of)
{
    size_t columns = 0;
    for (size_t at = from; at < to; at += char_length_at(line->text, line->length, at))
        columns += columns_at(line, at, columns_of);
    return columns;
}

// The view from scroll on: as many characters as the room takes, less
// those that would cover the '>' when some are left over.
static EditView fill_view(const EditedLine *line, size_t scroll, size_t columns,
                          CharColumns columns_of)
{
    EditView view = {scroll, 0, 0, scroll > 0, false};
    // hidden_left counts as 1 here, the column the '<' takes.
    size_t room = columns > view.hidden_left ? columns - view.hidden_left : 0;
    size_t used = 0;
    size_t at = scroll;
    while (at < line->length && used + columns_at(line, at, columns_of) <= room) {
        used += columns_at(line, at, columns_of);
        at += char_length_at(line->text, line->length, at);
    }
    if (at < line->length && room > 0) {
        view.hidden_right = true;
        // Twelve one-column characters in 10 columns from scroll 0: ten fit, then one is given up,
        // leaving nine and the '>'.
        while (at > scroll && used + 1 > room) {
            at = previous_char(line, at);
            used -= columns_at(line, at, columns_of);
        }
    }
    view.length = at - scroll;
    return view;
}

// The cursor is in sight when its character is shown whole, or when it
// stands past the end of a line shown to its end.
static bool cursor_in_view(const EditedLine *line, size_t cursor, const EditView &view)
{
    size_t end = view.start + view.length;
    return (cursor >= view.start && cursor < end) || (cursor == line->length && end == cursor);
}

// Scroll is changed only as far as needed, so the text stays put while the cursor moves within the
// view.
EditView editor_view(LineEditor *editor, size_t columns, CharColumns columns_of)
{
    const EditedLine *line = &editor->line;
    size_t cursor = editor->cursor;
    if (columns_between(line, 0, line->length, columns_of) <= columns || cursor == 0)
        editor->scroll = 0;
    if (cursor < editor->scroll)
        editor->scroll = cursor;
    // Ends at the cursor at the latest, even in a room too narrow for any character. With 12
    // one-column characters, 10 columns and the cursor at the end, it stops at scroll 3.
    while (editor->scroll < cursor &&
           !cursor_in_view(line, cursor, fill_view(line, editor->scroll, columns, columns_of)))
        editor->scroll += char_length_at(line->text, line->length, editor->scroll);
    // Room left over at the end, as after Backspace there: show more of
    // what is hidden on the left.
    while (editor->scroll > 0) {
        size_t back = previous_char(line, editor->scroll);
        EditView wider = fill_view(line, back, columns, columns_of);
        // After one Backspace in that line, 11 characters are left: scroll 2 still shows the end,
        // scroll 1 does not, so it settles at 2.
        if (wider.start + wider.length != line->length || !cursor_in_view(line, cursor, wider))
            break;
        editor->scroll = back;
    }
    EditView view = fill_view(line, editor->scroll, columns, columns_of);
    view.cursor_column = view.hidden_left + columns_between(line, view.start, cursor, columns_of);
    return view;
}

ScreenSpot spot_after(ScreenSpot spot, const char *text, size_t length, size_t columns,
                      CharColumns columns_of)
{
    const size_t tab_stop = 8;
    // The highest column a tab or form feed may reach; it stays 0 for a width of 0.
    size_t last = columns > 0 ? columns - 1 : 0;
    for (size_t at = 0; at < length;) {
        unsigned char c = (unsigned char)text[at];
        size_t n = char_length_at(text, length, at);
        if (n == 2 && (unsigned char)text[at + 1] < 0x80)
            n = 1;  // a lead byte before an ASCII byte shows as '?' alone
        at += n;
        if (c == '\r') {
            spot.column = 0;
        } else if (c == '\n') {
            spot.row++;
            spot.column = 0;
        } else if (c == '\f') {
            spot.row++;  // down a row, as a line feed without its return
            spot.column = spot.column < last ? spot.column : last;
        } else if (c == TAB) {
            // From column 3 a tab goes to 8; from 75 on 80 columns it stops at 79 and never wraps.
            size_t next = (spot.column / tab_stop + 1) * tab_stop;
            spot.column = next < last ? next : last;
        } else {
            size_t width = is_cp949_lead(c) && n == 1 ? 1 : columns_of(text + at - n, n);
            // Filling a row exactly does not wrap yet; the next character does. At column 79 of
            // 80, a two-column character goes to the next row and ends at column 2.
            if (spot.column + width > columns) {
                spot.row++;
                spot.column = 0;
            }
            spot.column += width;
        }
    }
    return spot;
}
