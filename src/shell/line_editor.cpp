#include "line_editor.h"

#include <cstring>

#include "cp949.h"
#include "key_codes.h"

enum : unsigned char {
    CTRL_A = 0x01,
    CTRL_D = 0x04,
    CTRL_E = 0x05,
    CTRL_H = 0x08,
    TAB = 0x09,
    CTRL_U = 0x15,
    ESC = 0x1B,
    DEL = 0x7F,
};

size_t char_length_at(const char *text, size_t length, size_t at)
{
    return is_cp949_lead((unsigned char)text[at]) && at + 1 < length ? 2 : 1;
}

static size_t previous_char(const EditedLine *line, size_t at)
{
    size_t start = 0;
    for (size_t i = 0; i < at; i += char_length_at(line->text, line->length, i))
        start = i;
    return start;
}

static void set_line(LineEditor *editor, const EditedLine *line)
{
    editor->line = *line;
    editor->cursor = line->length;
}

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
    if (line->length + length > EDIT_LINE_MAX)
        return;
    memmove(line->text + editor->cursor + length, line->text + editor->cursor,
            line->length - editor->cursor);
    memcpy(line->text + editor->cursor, bytes, length);
    line->length += length;
    editor->cursor += length;
}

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
    if (editor->browsing == 0)
        editor->draft = editor->line;
    editor->browsing = next;
    if (next == 0)
        set_line(editor, &editor->draft);
    else
        set_line(editor, &editor->history[editor->history_count - next]);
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
    case CTRL_U:
        erase(editor, 0, editor->line.length);
        break;
    }
    return EDIT_GOES_ON;
}

EditResult editor_key(LineEditor *editor, const unsigned char *key, size_t length)
{
    unsigned char c = key[0];
    if (c == ESC) {
        if (length > 1) {
            KeyQueue codes = {};
            decode_key(key, length, &codes);
            if (codes.count == 2 && key_queue_pop(&codes) == KEY_EXTENDED)
                cursor_key(editor, key_queue_pop(&codes));
        }
        return EDIT_GOES_ON;  // Esc alone, Alt and a key, unknown keys
    }
    if (c == TAB || (c >= 0x20 && c < DEL)) {
        insert(editor, (const char *)key, 1);
    } else if (c < 0x20 || c == DEL) {
        return control_key(editor, c);
    } else if (length == 2 && is_cp949_lead(c) && is_cp949_trail(key[1])) {
        insert(editor, (const char *)key, 2);
    } else if (length == 2) {
        insert(editor, "?", 1);  // a lead byte without its trail
        return editor_key(editor, key + 1, 1);
    } else {
        insert(editor, "?", 1);  // no CP949 character
    }
    return EDIT_GOES_ON;
}

void editor_remember(LineEditor *editor)
{
    const EditedLine *line = &editor->line;
    editor->browsing = 0;
    if (line->length == 0)
        return;
    if (editor->history_count > 0) {
        const EditedLine *last = &editor->history[editor->history_count - 1];
        if (last->length == line->length && memcmp(last->text, line->text, line->length) == 0)
            return;
    }
    if (editor->history_count == EDIT_HISTORY_LINES) {
        memmove(&editor->history[0], &editor->history[1],
                sizeof editor->history[0] * (EDIT_HISTORY_LINES - 1));
        editor->history_count--;
    }
    editor->history[editor->history_count++] = *line;
}

// On the screen a CP949 character takes as many columns as it has bytes
// (Tab is shown as one blank), so columns are counted in bytes.
EditView editor_view(LineEditor *editor, size_t columns)
{
    const EditedLine *line = &editor->line;
    size_t cursor = editor->cursor;
    // The cursor needs room for the character under it, or a column of its
    // own at the end.
    size_t under = cursor < line->length ? char_length_at(line->text, line->length, cursor) : 1;
    if (line->length < columns)
        editor->scroll = 0;
    if (cursor < editor->scroll)
        editor->scroll = cursor;
    while (editor->scroll < cursor && cursor - editor->scroll + under > columns)
        editor->scroll += char_length_at(line->text, line->length, editor->scroll);

    EditView view = {editor->scroll, 0, cursor - editor->scroll};
    for (size_t at = view.start; at < line->length;) {
        at += char_length_at(line->text, line->length, at);
        if (at - view.start > columns)
            break;
        view.length = at - view.start;
    }
    return view;
}
