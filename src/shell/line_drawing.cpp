#include "line_drawing.h"

#include <cstdio>
#include <cstring>

#include "char_width.h"
#include "cp949_utf8.h"
#include "key_codes.h"
#include "key_reader.h"
#include "kept_screen.h"
#include "platform.h"
#include "screen_output.h"
#include "terminal_posix.h"

// The line and how it is shown.
struct LineDrawing {
    LineEditor editor;
    // What is shown of the line and where the cursor stands: its row below
    // the prompt's first, its column from the line's start.
    EditView shown_view;
    size_t cursor_row;
    EditedLine echoed;      // as echoed on a terminal that cannot move the cursor
    EditedLine before_key;  // the line before the key being handled
};
static LineDrawing drawing;

const EditedLine &edited_line()
{
    return drawing.editor.line;
}

// The columns the terminal gives one character of the line.
static size_t char_columns(const char *character, size_t length)
{
    if ((unsigned char)character[0] < 0x80)
        return 1;
    if (!terminal_speaks_utf8())
        return length;
    Cp949ToUtf8 state = {};
    char utf8[cp949_to_utf8_room(2) + 1];
    size_t n = cp949_to_utf8(&state, character, length, utf8);
    n += cp949_to_utf8_end(&state, utf8 + n);
    return utf8_columns(utf8, n);
}

// How the line is drawn: after the prompt, drawn again with it; where the
// prompt is not known (standard output is no terminal), from where the
// typing started; on a terminal that cannot move the cursor, by echo and
// Backspace alone.
enum DrawStyle { DRAW_WITH_PROMPT, DRAW_IN_PLACE, DRAW_PLAIN };

static DrawStyle draw_style()
{
    if (terminal_is_plain())
        return DRAW_PLAIN;
    if (platform_stdout_is_terminal() && !kept_screen().prompt_overflowed)
        return DRAW_WITH_PROMPT;
    return DRAW_IN_PLACE;
}

// Fewer columns than this after the prompt are too few to edit in: the
// line goes on the next row.
constexpr size_t MIN_ROOM = 8;

// Where the line starts, counted from the prompt's first row, and its
// room: the columns up to the last, which is never written, so that the
// terminal never waits to wrap; the cursor at the end of the line may
// stand there.
struct LinePlace {
    ScreenSpot start;
    size_t room;
    bool own_row;
};

static LinePlace line_place(size_t columns)
{
    ScreenSpot end = spot_after({0, 0}, kept_screen().prompt, kept_screen().prompt_length, columns, char_columns);
    LinePlace place = {end, 0, false};
    if (end.column + 1 + MIN_ROOM > columns && end.column > 0) {
        place.start = {end.row + 1, 0};
        place.own_row = true;
    }
    place.room = columns > place.start.column + 1 ? columns - place.start.column - 1 : 1;
    return place;
}


static size_t view_columns(const EditView &view)
{
    size_t columns = view.hidden_left + view.hidden_right;
    const char *text = drawing.editor.line.text;
    for (size_t at = view.start; at < view.start + view.length;) {
        size_t n = char_length_at(text, drawing.editor.line.length, at);
        columns += char_columns(text + at, n);
        at += n;
    }
    return columns;
}

// Appends the view to out as it is shown: marks, and Tab as a blank.
static size_t put_view(char *out, const EditView &view)
{
    size_t used = 0;
    if (view.hidden_left)
        out[used++] = '<';
    for (size_t i = 0; i < view.length; i++) {
        char c = drawing.editor.line.text[view.start + i];
        out[used++] = c == '\t' ? ' ' : c;
    }
    if (view.hidden_right)
        out[used++] = '>';
    return used;
}

static size_t put_move(char *out, size_t count, char direction)
{
    return count > 0 ? (size_t)snprintf(out, 24, "\x1b[%zu%c", count, direction) : 0;
}

// The prompt as shown, whole: a lead byte left at its end does not wait
// for the line's first byte.
static void show_prompt()
{
    show(kept_screen().prompt, kept_screen().prompt_length);
    platform_flush_stdout();
}

// Draws the prompt and the line again from the prompt's first row.
static void draw_with_prompt()
{
    LinePlace place = line_place(terminal_columns());
    drawing.shown_view = editor_view(&drawing.editor, place.room, char_columns);
    char out[EDIT_LINE_MAX + 64];
    size_t used = put_move(out, drawing.cursor_row, 'A');
    used += (size_t)snprintf(out + used, 8, "\r\x1b[J");
    put_out(out, used);
    show_prompt();
    used = place.own_row ? (size_t)snprintf(out, 8, "\r\n") : 0;
    used += put_view(out + used, drawing.shown_view);
    out[used++] = '\r';
    used += put_move(out + used, place.start.column + drawing.shown_view.cursor_column, 'C');
    show(out, used);
    drawing.cursor_row = place.start.row;
}

// The room of a line drawn in place: after a prompt that may be shown,
// which is never drawn over.
static size_t room_in_place()
{
    size_t columns = terminal_columns();
    ScreenSpot end = spot_after({0, 0}, kept_screen().prompt, kept_screen().prompt_length, columns, char_columns);
    return columns > end.column + 1 + MIN_ROOM ? columns - end.column - 1 : MIN_ROOM;
}

// Draws the line again from where its first column is, the cursor being
// in it: nothing to the left is touched.
static void draw_in_place()
{
    size_t back = drawing.shown_view.cursor_column;
    drawing.shown_view = editor_view(&drawing.editor, room_in_place(), char_columns);
    char out[EDIT_LINE_MAX + 64];
    size_t used = put_move(out, back, 'D');
    used += put_view(out + used, drawing.shown_view);
    used += (size_t)snprintf(out + used, 8, "\x1b[K");
    used += put_move(out + used, view_columns(drawing.shown_view) - drawing.shown_view.cursor_column, 'D');
    show(out, used);
}


// Echoes the change from what was drawing.echoed: Backspace over what differs,
// then the rest of the line.
static void draw_plain()
{
    const EditedLine *line = &drawing.editor.line;
    size_t same = 0;
    while (same < drawing.echoed.length && same < line->length) {
        size_t n = char_length_at(drawing.echoed.text, drawing.echoed.length, same);
        if (same + n > line->length || memcmp(drawing.echoed.text + same, line->text + same, n) != 0)
            break;
        same += n;
    }
    char out[3 * 2 * EDIT_LINE_MAX + EDIT_LINE_MAX];
    size_t used = 0;
    size_t erased = 0;
    for (size_t at = same; at < drawing.echoed.length;) {
        size_t n = char_length_at(drawing.echoed.text, drawing.echoed.length, at);
        erased += char_columns(drawing.echoed.text + at, n);
        at += n;
    }
    static const char BACK_OVER[] = "\b \b";
    for (size_t step = 0; step < 3; step++) {
        for (size_t i = 0; i < erased; i++)
            out[used++] = BACK_OVER[step];
    }
    for (size_t at = same; at < line->length; at++)
        out[used++] = line->text[at] == '\t' ? ' ' : line->text[at];
    show(out, used);
    drawing.echoed = *line;
}

static void draw_line()
{
    switch (draw_style()) {
    case DRAW_WITH_PROMPT:
        draw_with_prompt();
        break;
    case DRAW_IN_PLACE:
        draw_in_place();
        break;
    case DRAW_PLAIN:
        draw_plain();
        break;
    }
}

static bool same_view(const EditView &one, const EditView &other)
{
    return one.start == other.start && one.length == other.length &&
           one.hidden_left == other.hidden_left && one.hidden_right == other.hidden_right;
}

// The bytes typed at the end of the line as the redraw shows them.
static void show_typed(const char *bytes, size_t length)
{
    char out[KEY_BYTES_MAX];
    size_t n = length < sizeof out ? length : sizeof out;
    for (size_t i = 0; i < n; i++)
        out[i] = bytes[i] == '\t' ? ' ' : bytes[i];
    show(out, n);
}

// Shows a change to the line: a character typed at its end, when it fits,
// is just shown; a move of the cursor within what is shown just moves it;
// anything else draws the line again.
static void show_change(bool typed, const EditedLine *before_key, size_t cursor_before)
{
    const EditedLine *line = &drawing.editor.line;
    if (draw_style() == DRAW_PLAIN) {
        draw_line();
        return;
    }
    bool text_same = line->length == before_key->length &&
                     memcmp(line->text, before_key->text, line->length) == 0;
    if (text_same && drawing.editor.cursor == cursor_before && !drawing.editor.browsing)
        return;
    EditView before = drawing.shown_view;
    size_t room = draw_style() == DRAW_WITH_PROMPT ? line_place(terminal_columns()).room
                                                   : room_in_place();
    EditView after = editor_view(&drawing.editor, room, char_columns);
    size_t length_before = before_key->length;
    bool at_end = cursor_before == length_before && drawing.editor.cursor == line->length;
    if (typed && at_end && line->length > length_before && after.start == before.start &&
        after.hidden_left == before.hidden_left && !after.hidden_right) {
        show_typed(line->text + length_before, line->length - length_before);
        drawing.shown_view = after;
        return;
    }
    if (text_same && !drawing.editor.browsing && same_view(after, before)) {
        char out[24];
        size_t used = after.cursor_column > before.cursor_column
                          ? put_move(out, after.cursor_column - before.cursor_column, 'C')
                          : put_move(out, before.cursor_column - after.cursor_column, 'D');
        put_out(out, used);
        drawing.shown_view = after;
        return;
    }
    draw_line();
}

void draw_screen_again(bool editing)
{
    if (terminal_is_plain()) {
        if (editing) {
            put_out("\r\n", 2);
            show_prompt();
            drawing.echoed.length = 0;
            draw_plain();
        }
        return;
    }
    if (platform_stdout_is_terminal() && !kept_screen().overflowed) {
        put_out(CLEAR_SCREEN, sizeof CLEAR_SCREEN - 1);
        size_t before_prompt = kept_screen().prompt_overflowed ? kept_screen().length : kept_screen().length - kept_screen().prompt_length;
        show(kept_screen().text, before_prompt);
        drawing.cursor_row = 0;
        drawing.shown_view = {};
        if (!editing || draw_style() != DRAW_WITH_PROMPT)
            show_prompt();
    }
    if (editing)
        draw_line();
}


// Feeds one key press to the drawing.editor and shows what it changed.
static EditResult edit_with_key(const unsigned char *key, size_t length)
{
    unsigned char cp949[KEY_BYTES_MAX];
    if (terminal_speaks_utf8() && key[0] >= 0x80) {
        // A UTF-8 character, or bytes that make none: each piece on its own.
        Utf8ToCp949 state = {};
        memcpy(cp949, key, length);
        length = utf8_to_cp949(&state, (char *)cp949, length, true);
        key = cp949;
    }
    for (size_t at = 0; at < length;) {
        size_t n = key[0] == ESC ? length : char_length_at((const char *)key, length, at);
        drawing.before_key = drawing.editor.line;
        size_t cursor_before = drawing.editor.cursor;
        EditResult result = editor_key(&drawing.editor, key + at, n);
        if (draw_style() == DRAW_PLAIN)
            drawing.editor.cursor = drawing.editor.line.length;  // no cursor to move
        if (result == EDIT_DRAW_SCREEN)
            draw_screen_again(true);
        else if (result != EDIT_GOES_ON)
            return result;
        else
            show_change(is_text_byte(key[at]), &drawing.before_key, cursor_before);
        at += n;
    }
    return EDIT_GOES_ON;
}

// Ends the line on the screen, as the program itself would print it.
static void finish_line()
{
    const char *line_end = terminal_adds_cr() ? "\n" : "\r\n";
    terminal_write(line_end, strlen(line_end));
    if (platform_stdout_is_terminal()) {
        keep_shown(drawing.editor.line.text, drawing.editor.line.length);
        keep_shown("\r\n", 2);
    }
}

// Starts a line: the cursor stands where the prompt left it, and goes to
// the next row when the room there is too small.
static void begin_line()
{
    editor_begin(&drawing.editor);
    drawing.shown_view = {};
    drawing.echoed.length = 0;
    platform_flush_stdout();
    LinePlace place = line_place(terminal_columns());
    drawing.cursor_row = spot_after({0, 0}, kept_screen().prompt, kept_screen().prompt_length, terminal_columns(), char_columns)
                     .row;
    if (draw_style() == DRAW_WITH_PROMPT && place.own_row)
        draw_line();
}

bool edit_line()
{
    begin_line();
    for (;;) {
        unsigned char key[KEY_BYTES_MAX];
        int event;
        size_t length = read_key(key, &event);
        if (length == 0) {
            if (event == TERMINAL_RESUMED || draw_style() == DRAW_WITH_PROMPT)
                draw_screen_again(true);
            else if (draw_style() == DRAW_IN_PLACE)
                draw_line();
            continue;
        }
        EditResult result = edit_with_key(key, length);
        if (result == EDIT_END_OF_INPUT)
            return false;
        if (result == EDIT_LINE_DONE) {
            finish_line();
            editor_remember(&drawing.editor);
            return true;
        }
    }
}
