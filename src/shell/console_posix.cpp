// The console on POSIX terminals, pipes and files.
//
// Pipes and files carry the program's bytes as they are, both ways.  On a
// terminal the program draws its screens on the alternate screen, shows
// control bytes from its texts as '?', and edits typed lines itself
// (line_editor.h): the terminal echoes nothing, so keys typed ahead show up
// at the prompt that reads them.
#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "cp949.h"
#include "cp949_utf8.h"
#include "key_codes.h"
#include "line_editor.h"
#include "terminal_charset.h"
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

// Bytes a word list or a typed letter could hold that would drive the
// terminal rather than show.  Tab, the line ends and form feed pass.
static bool is_control(unsigned char c)
{
    return (c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

// Text to a terminal, in its encoding; the program's own sequences are
// written as they are.
static Cp949ToUtf8 shown_state;

static void show(const char *bytes, size_t length)
{
    if (!terminal_speaks_utf8()) {
        terminal_write(bytes, length);
        return;
    }
    const size_t piece = 512;
    char utf8[cp949_to_utf8_room(piece)];
    while (length > 0) {
        size_t n = length < piece ? length : piece;
        terminal_write(utf8, cp949_to_utf8(&shown_state, bytes, n, utf8));
        bytes += n;
        length -= n;
    }
}

// What the screen shows since it was last cleared, to draw it again after
// the program was stopped and continued; and the column the output has
// reached, where typed text starts.  A screen too long to keep is not
// drawn again.
static char screen_text[8192];
static size_t screen_length;
static bool screen_overflowed;
static size_t output_column;
static bool column_in_char;

static void note_shown(const char *bytes, size_t length)
{
    if (screen_length + length <= sizeof screen_text) {
        memcpy(screen_text + screen_length, bytes, length);
        screen_length += length;
    } else {
        screen_overflowed = true;
    }
    for (size_t i = 0; i < length; i++) {
        unsigned char c = (unsigned char)bytes[i];
        if (column_in_char)
            column_in_char = false;  // the trail's column came with its lead
        else if (c == '\r' || c == '\n')
            output_column = 0;
        else if (c == '\t')
            output_column = (output_column / 8 + 1) * 8;
        else if (is_cp949_lead(c))
            output_column += 2, column_in_char = true;
        else
            output_column++;
    }
}

static void forget_screen()
{
    screen_length = 0;
    screen_overflowed = false;
    output_column = 0;
    column_in_char = false;
}

void platform_write_stdout(const char *bytes, size_t length)
{
    take_terminal();
    if (!platform_stdout_is_terminal()) {
        write_fully(STDOUT_FILENO, bytes, length);
        return;
    }
    char safe[512];
    while (length > 0) {
        size_t n = length < sizeof safe ? length : sizeof safe;
        for (size_t i = 0; i < n; i++)
            safe[i] = is_control((unsigned char)bytes[i]) ? '?' : bytes[i];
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
        terminal_write(rest, cp949_to_utf8_end(&shown_state, rest));
}

static const char CLEAR[] = "\x1b[H\x1b[2J";

void platform_clear_terminal()
{
    take_terminal();
    terminal_take_screen();
    terminal_write(CLEAR, sizeof CLEAR - 1);
    forget_screen();
}

void platform_restore_terminal()
{
    terminal_give_back();
}

// Keys.

// Reads the bytes of one key press (up to size): the first as it comes,
// the rest of its sequence or character, which the terminal sends along
// with it, only briefly.  0 when the program was continued meanwhile.
static size_t read_key_bytes(unsigned char *bytes, size_t size)
{
    int c;
    while ((c = terminal_read_byte(-1)) == TERMINAL_RESIZED) {
    }
    if (c == TERMINAL_GONE)
        terminal_gone();
    if (c == TERMINAL_RESUMED)
        return 0;
    bool (*incomplete)(const unsigned char *, size_t) =
        terminal_speaks_utf8() ? key_incomplete : key_incomplete_cp949;
    bytes[0] = (unsigned char)c;
    size_t length = 1;
    while (length < size && incomplete(bytes, length)) {
        c = terminal_read_key_rest(50);
        if (c < 0)
            break;
        bytes[length++] = (unsigned char)c;
    }
    return length;
}

// Line editing.

static LineEditor editor;
static EditView shown_view;
static size_t start_column;  // where the prompt left the cursor

// The columns after the prompt, less one for the cursor at the end.
static size_t room_after_prompt()
{
    size_t columns = terminal_columns();
    return columns > start_column + 2 ? columns - start_column - 1 : 1;
}

// Draws the line in the room after the prompt; the cursor goes where the
// editor has it.
static void draw_line()
{
    start_column = platform_stdout_is_terminal() ? output_column % terminal_columns() : 0;
    shown_view = editor_view(&editor, room_after_prompt());

    char out[EDIT_LINE_MAX + 64];
    size_t used = (size_t)snprintf(out, 32, "\r\x1b[%zuC", start_column);
    if (start_column == 0)
        used = 1;
    for (size_t i = 0; i < shown_view.length; i++) {
        char c = editor.line.text[shown_view.start + i];
        out[used++] = c == '\t' ? ' ' : c;
    }
    show(out, used);
    used = (size_t)snprintf(out, sizeof out, "\x1b[K\r");
    size_t cursor = start_column + shown_view.cursor_column;
    if (cursor > 0)
        used += (size_t)snprintf(out + used, sizeof out - used, "\x1b[%zuC", cursor);
    terminal_write(out, used);
}

// Shows a change to the line: a character typed at its end is just shown,
// anything else draws the line again.
static void show_change(bool typed, size_t length_before, size_t cursor_before)
{
    const EditedLine *line = &editor.line;
    EditView before = shown_view;
    bool appended = typed && cursor_before == length_before && line->length > length_before &&
                    before.start + before.length == length_before;
    if (appended) {
        if (line->length - before.start + 1 <= room_after_prompt()) {
            char added[2];
            size_t n = line->length - length_before;
            for (size_t i = 0; i < n; i++) {
                char c = line->text[length_before + i];
                added[i] = c == '\t' ? ' ' : c;
            }
            show(added, n);
            shown_view.length = line->length - before.start;
            shown_view.cursor_column = shown_view.length;
            return;
        }
    }
    if (line->length != length_before || editor.cursor != cursor_before || editor.browsing)
        draw_line();
}

// Draws the screen again after the program was continued: the alternate
// screen came back empty.
static void draw_screen_again(bool editing)
{
    if (platform_stdout_is_terminal() && !screen_overflowed) {
        terminal_write(CLEAR, sizeof CLEAR - 1);
        size_t length = screen_length;
        output_column = 0;
        screen_length = 0;
        note_shown(screen_text, length);  // the same text, the same column
        show(screen_text, length);
    }
    if (editing)
        draw_line();
}

// Feeds one key press to the editor and shows what it changed.
static EditResult edit_with_key(const unsigned char *key, size_t length)
{
    unsigned char cp949[UTF8_TAIL_MAX + 1];
    if (terminal_speaks_utf8() && key[0] >= 0x80) {
        // A UTF-8 character, or bytes that make none: each piece on its own.
        Utf8ToCp949 state = {};
        memcpy(cp949, key, length);
        length = utf8_to_cp949(&state, (char *)cp949, length, true);
        key = cp949;
    }
    for (size_t at = 0; at < length;) {
        size_t n = key[0] == 0x1B ? length : char_length_at((const char *)key, length, at);
        size_t length_before = editor.line.length, cursor_before = editor.cursor;
        EditResult result = editor_key(&editor, key + at, n);
        if (result != EDIT_GOES_ON)
            return result;
        bool typed = key[at] == '\t' || (key[at] >= 0x20 && key[at] != 0x7F && key[at] != 0x1B);
        show_change(typed, length_before, cursor_before);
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

// Reads one line at the terminal.  False at end of input (Ctrl+D on an
// empty line).
static bool edit_line()
{
    editor_begin(&editor);
    shown_view = {0, 0, 0};
    start_column = platform_stdout_is_terminal() ? output_column % terminal_columns() : 0;
    for (;;) {
        unsigned char key[16];
        size_t length = read_key_bytes(key, sizeof key);
        if (length == 0) {
            draw_screen_again(true);
            continue;
        }
        EditResult result = edit_with_key(key, length);
        if (result == EDIT_END_OF_INPUT)
            return false;
        if (result == EDIT_LINE_DONE) {
            // CR LF, as pasted text may bring, is one Enter.
            if (key[0] == '\r') {
                int next = terminal_read_key_rest(0);
                if (next >= 0 && next != '\n')
                    terminal_unread_byte();
            }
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
    unsigned char bytes[16];
    size_t length;
    while ((length = read_key_bytes(bytes, sizeof bytes)) == 0)
        draw_screen_again(false);
    terminal_set_mode(editing ? MODE_EDITING : MODE_AS_FOUND);
    decode_key(bytes, length, queue);
    return true;
}
