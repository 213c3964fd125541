// The console on POSIX terminals, pipes and files.
//
// Pipes and files carry the program's bytes as they are, both ways.  On a
// terminal the program draws its screens on the alternate screen, shows
// control bytes from its texts as '?', and edits typed lines itself
// (line_editor.h): the terminal echoes nothing, so keys typed ahead show up
// at the prompt that reads them.  A terminal that cannot move the cursor
// (terminal_name.h) gets no alternate screen and plain echo.
#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "char_width.h"
#include "control_bytes.h"
#include "cp949.h"
#include "cp949_utf8.h"
#include "key_codes.h"
#include "line_editor.h"
#include "terminal_charset.h"
#include "terminal_name.h"
#include "terminal_posix.h"

bool platform_stdin_is_terminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool platform_stdout_is_terminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

// The terminal's encoding, as the locale variables name it.  A UTF-8
// terminal gets and gives UTF-8, converted on the way.
static bool terminal_speaks_utf8()
{
    static int utf8 = -1;
    if (utf8 < 0)
        utf8 = !locale_speaks_cp949(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
    return utf8 == 1;
}

// A terminal that cannot move the cursor: lines are echoed as typed and
// screens follow one another.
static bool terminal_is_plain()
{
    static int plain = -1;
    if (plain < 0)
        plain = !terminal_moves_cursor(getenv("TERM"));
    return plain == 1;
}

// Takes the terminal at the first console operation, before anything is
// typed ahead: from then on it echoes nothing by itself.
static void take_terminal()
{
    static bool taken;
    if (taken)
        return;
    taken = true;
    if (platform_stdin_is_terminal() && terminal_take_input(true))
        terminal_set_mode(MODE_EDITING);
}

// A terminal that is gone leaves nobody to play.
[[noreturn]] static void terminal_gone()
{
    terminal_give_back();
    exit(1);
}

// Output to a terminal.

// Text to a terminal, in its encoding; the program's own sequences are
// written as they are.
static Cp949ToUtf8 shown_state;

// Bytes for the terminal gathered while a frame is open, to go out in one
// write when it closes: a redraw of the prompt and the line is never seen
// half done.
struct OutputFrame {
    char bytes[16384];
    size_t length;
    int depth;  // frames open, one within another
};
static OutputFrame frame;

static void put_out(const char *bytes, size_t length)
{
    if (frame.depth == 0) {
        terminal_write(bytes, length);
        return;
    }
    if (frame.length + length > sizeof frame.bytes) {
        terminal_write(frame.bytes, frame.length);
        frame.length = 0;
    }
    if (length > sizeof frame.bytes) {
        terminal_write(bytes, length);
        return;
    }
    memcpy(frame.bytes + frame.length, bytes, length);
    frame.length += length;
}

static void open_frame()
{
    frame.depth++;
}

static void close_frame()
{
    if (--frame.depth > 0)
        return;
    terminal_write(frame.bytes, frame.length);
    frame.length = 0;
}

static void show(const char *bytes, size_t length)
{
    if (!terminal_speaks_utf8()) {
        put_out(bytes, length);
        return;
    }
    const size_t piece = 512;
    char utf8[cp949_to_utf8_room(piece)];
    while (length > 0) {
        size_t n = length < piece ? length : piece;
        put_out(utf8, cp949_to_utf8(&shown_state, bytes, n, utf8));
        bytes += n;
        length -= n;
    }
}

// What the screen shows since it was last cleared, as shown (control bytes
// made '?'), to draw it again after the program was stopped and continued;
// a screen too long to keep is not drawn again.  And what was shown since
// the last line end: the prompt a typed line follows.
static char screen_text[8192];
static size_t screen_length;
static bool screen_overflowed;
static char prompt_text[512];
static size_t prompt_length;
static bool prompt_overflowed;

static void note_prompt(const char *bytes, size_t length)
{
    size_t after_line_end = length;
    while (after_line_end > 0 && bytes[after_line_end - 1] != '\n')
        after_line_end--;
    if (after_line_end > 0) {
        bytes += after_line_end;
        length -= after_line_end;
        prompt_length = 0;
        prompt_overflowed = false;
    }
    if (prompt_length + length <= sizeof prompt_text) {
        memcpy(prompt_text + prompt_length, bytes, length);
        prompt_length += length;
    } else {
        prompt_overflowed = true;
    }
}

static void note_shown(const char *bytes, size_t length)
{
    if (screen_length + length <= sizeof screen_text) {
        memcpy(screen_text + screen_length, bytes, length);
        screen_length += length;
    } else {
        screen_overflowed = true;
    }
    note_prompt(bytes, length);
}

static void forget_screen()
{
    screen_length = 0;
    screen_overflowed = false;
    prompt_length = 0;
    prompt_overflowed = false;
}

void platform_write_stdout(const char *bytes, size_t length)
{
    take_terminal();
    if (!platform_stdout_is_terminal()) {
        write_fully(STDOUT_FILENO, bytes, length);
        note_prompt(bytes, length);  // perhaps shown: never drawn over
        return;
    }
    char safe[512];
    while (length > 0) {
        size_t n = length < sizeof safe ? length : sizeof safe;
        for (size_t i = 0; i < n; i++)
            safe[i] = is_control_byte((unsigned char)bytes[i]) ? '?' : bytes[i];
        note_shown(safe, n);
        show(safe, n);
        bytes += n;
        length -= n;
    }
}

void platform_flush_stdout()
{
    char rest[1];
    if (platform_stdout_is_terminal())
        put_out(rest, cp949_to_utf8_end(&shown_state, rest));
}

static const char CLEAR[] = "\x1b[H\x1b[2J";

void platform_clear_terminal()
{
    take_terminal();
    if (terminal_is_plain()) {
        if (prompt_length > 0)
            terminal_write("\r\n", 2);  // the next screen on a line of its own
    } else {
        terminal_take_screen();
        terminal_write(CLEAR, sizeof CLEAR - 1);
    }
    forget_screen();
}

void platform_restore_terminal()
{
    terminal_give_back();
}

// Keys.

// The longest key kept: escape sequences of function keys with modifiers.
constexpr size_t KEY_BYTES_MAX = 16;

// How long the rest of an escape sequence may take after its start: long
// enough for a slow link, short enough that Esc alone is not felt to wait.
constexpr int ESCAPE_WAIT_MS = 100;

// The bytes of a key begun and not yet complete, kept across whatever
// comes between them; and whether the last key was a CR, whose LF, when
// it follows, is no key of its own.
static unsigned char key_begun[KEY_BYTES_MAX];
static size_t key_begun_length;
static bool after_cr;

// The bytes of the key begun, when they make a whole key.
static bool key_complete()
{
    size_t n = key_begun_length;
    if (n == 0)
        return false;
    if (n == KEY_BYTES_MAX)
        return true;
    return terminal_speaks_utf8() ? !key_incomplete(key_begun, n)
                                  : !key_incomplete_cp949(key_begun, n);
}

// Reads the bytes of one key press into bytes (KEY_BYTES_MAX of room) and
// returns how many.  The bytes of a character are waited for as long as
// they take; those of an escape sequence only briefly, and a byte that
// cannot go on the key begun starts the next.  Returns 0 with the event
// (TERMINAL_RESUMED or TERMINAL_RESIZED) that came first; the key begun
// goes on at the next call.
static size_t read_key(unsigned char *bytes, int *event)
{
    for (;;) {
        int c = TERMINAL_NOTHING;
        if (!key_complete()) {
            bool escape = key_begun_length > 0 && key_begun[0] == ESC;
            c = terminal_read_byte(escape ? ESCAPE_WAIT_MS : -1);
            if (c == TERMINAL_GONE)
                terminal_gone();
            if (c == TERMINAL_RESUMED || c == TERMINAL_RESIZED) {
                // The rest of a sequence cut by a stop is long overdue.
                if (c == TERMINAL_RESUMED && escape)
                    key_begun_length = 0;
                *event = c;
                return 0;
            }
            if (c >= 0 && key_begun_length > 0 &&
                !key_takes(key_begun, key_begun_length, (unsigned char)c,
                           !terminal_speaks_utf8())) {
                terminal_unread_byte();
                c = TERMINAL_NOTHING;
            }
            if (c >= 0) {
                key_begun[key_begun_length++] = (unsigned char)c;
                continue;
            }
            if (key_begun_length == 0)
                continue;
        }
        size_t length = key_begun_length;
        memcpy(bytes, key_begun, length);
        key_begun_length = 0;
        bool lf_of_cr = after_cr && length == 1 && bytes[0] == '\n';
        after_cr = length == 1 && bytes[0] == '\r';
        if (!lf_of_cr)
            return length;
    }
}

// Line editing.

static LineEditor editor;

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
    if (platform_stdout_is_terminal() && !prompt_overflowed)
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
    ScreenSpot end = spot_after({0, 0}, prompt_text, prompt_length, columns, char_columns);
    LinePlace place = {end, 0, false};
    if (end.column + 1 + MIN_ROOM > columns && end.column > 0) {
        place.start = {end.row + 1, 0};
        place.own_row = true;
    }
    place.room = columns > place.start.column + 1 ? columns - place.start.column - 1 : 1;
    return place;
}

// What is shown of the line and where the cursor stands: its row below
// the prompt's first, its column from the line's start.
static EditView shown_view;
static size_t cursor_row;

static size_t view_columns(const EditView &view)
{
    size_t columns = view.hidden_left + view.hidden_right;
    const char *text = editor.line.text;
    for (size_t at = view.start; at < view.start + view.length;) {
        size_t n = char_length_at(text, editor.line.length, at);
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
        char c = editor.line.text[view.start + i];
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
    show(prompt_text, prompt_length);
    platform_flush_stdout();
}

// Draws the prompt and the line again from the prompt's first row.
static void draw_with_prompt()
{
    LinePlace place = line_place(terminal_columns());
    shown_view = editor_view(&editor, place.room, char_columns);
    char out[EDIT_LINE_MAX + 64];
    size_t used = put_move(out, cursor_row, 'A');
    used += (size_t)snprintf(out + used, 8, "\r\x1b[J");
    put_out(out, used);
    show_prompt();
    used = place.own_row ? (size_t)snprintf(out, 8, "\r\n") : 0;
    used += put_view(out + used, shown_view);
    out[used++] = '\r';
    used += put_move(out + used, place.start.column + shown_view.cursor_column, 'C');
    show(out, used);
    cursor_row = place.start.row;
}

// The room of a line drawn in place: after a prompt that may be shown,
// which is never drawn over.
static size_t room_in_place()
{
    size_t columns = terminal_columns();
    ScreenSpot end = spot_after({0, 0}, prompt_text, prompt_length, columns, char_columns);
    return columns > end.column + 1 + MIN_ROOM ? columns - end.column - 1 : MIN_ROOM;
}

// Draws the line again from where its first column is, the cursor being
// in it: nothing to the left is touched.
static void draw_in_place()
{
    size_t back = shown_view.cursor_column;
    shown_view = editor_view(&editor, room_in_place(), char_columns);
    char out[EDIT_LINE_MAX + 64];
    size_t used = put_move(out, back, 'D');
    used += put_view(out + used, shown_view);
    used += (size_t)snprintf(out + used, 8, "\x1b[K");
    used += put_move(out + used, view_columns(shown_view) - shown_view.cursor_column, 'D');
    show(out, used);
}

// The line as echoed on a terminal that cannot move the cursor; the cursor
// stays at its end.
static EditedLine echoed;

// Echoes the change from what was echoed: Backspace over what differs,
// then the rest of the line.
static void draw_plain()
{
    const EditedLine *line = &editor.line;
    size_t same = 0;
    while (same < echoed.length && same < line->length) {
        size_t n = char_length_at(echoed.text, echoed.length, same);
        if (same + n > line->length || memcmp(echoed.text + same, line->text + same, n) != 0)
            break;
        same += n;
    }
    char out[3 * 2 * EDIT_LINE_MAX + EDIT_LINE_MAX];
    size_t used = 0;
    size_t erased = 0;
    for (size_t at = same; at < echoed.length;) {
        size_t n = char_length_at(echoed.text, echoed.length, at);
        erased += char_columns(echoed.text + at, n);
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
    echoed = *line;
}

static void draw_line()
{
    open_frame();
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
    close_frame();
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
    const EditedLine *line = &editor.line;
    if (draw_style() == DRAW_PLAIN) {
        draw_line();
        return;
    }
    bool text_same = line->length == before_key->length &&
                     memcmp(line->text, before_key->text, line->length) == 0;
    if (text_same && editor.cursor == cursor_before && !editor.browsing)
        return;
    EditView before = shown_view;
    size_t room = draw_style() == DRAW_WITH_PROMPT ? line_place(terminal_columns()).room
                                                   : room_in_place();
    EditView after = editor_view(&editor, room, char_columns);
    size_t length_before = before_key->length;
    bool at_end = cursor_before == length_before && editor.cursor == line->length;
    if (typed && at_end && line->length > length_before && after.start == before.start &&
        after.hidden_left == before.hidden_left && !after.hidden_right) {
        show_typed(line->text + length_before, line->length - length_before);
        shown_view = after;
        return;
    }
    if (text_same && !editor.browsing && same_view(after, before)) {
        char out[24];
        size_t used = after.cursor_column > before.cursor_column
                          ? put_move(out, after.cursor_column - before.cursor_column, 'C')
                          : put_move(out, before.cursor_column - after.cursor_column, 'D');
        put_out(out, used);
        shown_view = after;
        return;
    }
    draw_line();
}

static void draw_screen_in_frame(bool editing)
{
    if (terminal_is_plain()) {
        if (editing) {
            put_out("\r\n", 2);
            show_prompt();
            echoed.length = 0;
            draw_plain();
        }
        return;
    }
    if (platform_stdout_is_terminal() && !screen_overflowed) {
        put_out(CLEAR, sizeof CLEAR - 1);
        size_t before_prompt = prompt_overflowed ? screen_length : screen_length - prompt_length;
        show(screen_text, before_prompt);
        cursor_row = 0;
        shown_view = {};
        if (!editing || draw_style() != DRAW_WITH_PROMPT)
            show_prompt();
    }
    if (editing)
        draw_line();
}

// Draws the screen again: after the program was continued (the alternate
// screen came back empty), on Ctrl+L, or at a new width.
static void draw_screen_again(bool editing)
{
    open_frame();
    draw_screen_in_frame(editing);
    close_frame();
}

// Feeds one key press to the editor and shows what it changed.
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
        static EditedLine before_key;  // too big for the stack of every key
        before_key = editor.line;
        size_t cursor_before = editor.cursor;
        EditResult result = editor_key(&editor, key + at, n);
        if (draw_style() == DRAW_PLAIN)
            editor.cursor = editor.line.length;  // no cursor to move
        if (result == EDIT_DRAW_SCREEN)
            draw_screen_again(true);
        else if (result != EDIT_GOES_ON)
            return result;
        else
            show_change(is_text_byte(key[at]), &before_key, cursor_before);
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
        note_shown(editor.line.text, editor.line.length);
        note_shown("\r\n", 2);
    }
}

// Starts a line: the cursor stands where the prompt left it, and goes to
// the next row when the room there is too small.
static void begin_line()
{
    editor_begin(&editor);
    shown_view = {};
    echoed.length = 0;
    platform_flush_stdout();
    LinePlace place = line_place(terminal_columns());
    cursor_row = spot_after({0, 0}, prompt_text, prompt_length, terminal_columns(), char_columns)
                     .row;
    if (draw_style() == DRAW_WITH_PROMPT && place.own_row)
        draw_line();
}

// Reads one line at the terminal.  False at end of input (Ctrl+D on an
// empty line).
static bool edit_line()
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
            editor_remember(&editor);
            return true;
        }
    }
}

// The edited line and its line feed, handed out over as many reads as the
// caller's room takes.
static char edited[EDIT_LINE_MAX + 1];
static size_t edited_pos, edited_len;

static size_t read_edited(char *buf, size_t size)
{
    if (edited_pos == edited_len) {
        if (!edit_line())
            return 0;
        memcpy(edited, editor.line.text, editor.line.length);
        edited[editor.line.length] = '\n';
        edited_pos = 0;
        edited_len = editor.line.length + 1;
    }
    size_t n = edited_len - edited_pos < size ? edited_len - edited_pos : size;
    memcpy(buf, edited + edited_pos, n);
    edited_pos += n;
    return n;
}

static size_t read_stdin(char *buf, size_t size)
{
    for (;;) {
        ssize_t got = read(STDIN_FILENO, buf, size);
        if (got >= 0)
            return (size_t)got;
        if (errno != EINTR)
            return 0;
    }
}

size_t platform_read_stdin(char *buf, size_t size)
{
    take_terminal();
    if (platform_stdin_is_terminal())
        return read_edited(buf, size);
    return read_stdin(buf, size);
}

bool platform_read_key(KeyQueue *queue)
{
    take_terminal();
    // Standard input may be a pipe while a player sits at the terminal.
    bool editing = platform_stdin_is_terminal();
    if (!terminal_take_input(editing))
        return false;
    terminal_set_mode(MODE_KEYS);
    unsigned char bytes[KEY_BYTES_MAX];
    size_t length;
    int event;
    while ((length = read_key(bytes, &event)) == 0) {
        if (event == TERMINAL_RESUMED)
            draw_screen_again(false);
    }
    terminal_set_mode(editing ? MODE_EDITING : MODE_AS_FOUND);
    decode_key(bytes, length, queue);
    return true;
}
