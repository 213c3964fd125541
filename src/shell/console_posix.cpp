// The console on POSIX terminals, pipes and files.
//
// Pipes and files carry the program's bytes as they are, both ways.  On a
// terminal the program draws its screens on the alternate screen, shows
// control bytes from its texts as '?', and edits typed lines itself
// (line_drawing.h): the terminal echoes nothing, so keys typed ahead show
// up at the prompt that reads them.  A terminal that cannot move the
// cursor (screen_output.h) gets no alternate screen and plain echo.
#include "platform.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "interrupted.h"

#include "control_bytes.h"
#include "key_codes.h"
#include "key_reader.h"
#include "kept_screen.h"
#include "line_drawing.h"
#include "screen_output.h"
#include "terminal_posix.h"
#include "write_all.h"

// The console's own state on POSIX.
struct PosixConsole {
    bool terminal_taken;
    // The edited line and its line feed, handed out over as many reads as
    // the caller's room takes.
    char edited[EDIT_LINE_MAX + 1];
    size_t edited_taken;
    size_t edited_length;
};
static PosixConsole console;

bool platform_stdin_is_terminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool platform_stdout_is_terminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

// Takes the terminal at the first console operation, before anything is
// typed ahead: from then on it echoes nothing by itself.
static void take_terminal()
{
    if (console.terminal_taken)
        return;
    console.terminal_taken = true;
    if (platform_stdin_is_terminal() && terminal_take_input(true))
        terminal_set_mode(MODE_EDITING);
}

void platform_write_stdout(const char *bytes, size_t length)
{
    take_terminal();
    if (!platform_stdout_is_terminal()) {
        write_all(STDOUT_FILENO, bytes, length);
        keep_prompt(bytes, length);  // perhaps shown: never drawn over
        return;
    }
    char safe[512];
    while (length > 0) {
        size_t n = length < sizeof safe ? length : sizeof safe;
        for (size_t i = 0; i < n; i++)
            safe[i] = is_control_byte((unsigned char)bytes[i]) ? '?' : bytes[i];
        keep_shown(safe, n);
        show(safe, n);
        bytes += n;
        length -= n;
    }
}

void platform_flush_stdout()
{
    if (platform_stdout_is_terminal())
        show_pending();
}

void platform_clear_terminal()
{
    take_terminal();
    if (terminal_is_plain()) {
        if (kept_screen().prompt_length > 0)
            terminal_write("\r\n", 2);  // the next screen on a line of its own
    } else {
        terminal_take_screen();
        terminal_write(CLEAR_SCREEN, sizeof CLEAR_SCREEN - 1);
    }
    forget_screen();
}

void platform_restore_terminal()
{
    terminal_give_back();
}

static size_t read_edited(char *buf, size_t size)
{
    if (console.edited_taken == console.edited_length) {
        if (!edit_line())
            return 0;
        const EditedLine &line = edited_line();
        memcpy(console.edited, line.text, line.length);
        console.edited[line.length] = '\n';
        console.edited_taken = 0;
        console.edited_length = line.length + 1;
    }
    size_t left = console.edited_length - console.edited_taken;
    size_t n = left < size ? left : size;
    memcpy(buf, console.edited + console.edited_taken, n);
    console.edited_taken += n;
    return n;
}

static size_t read_stdin(char *buf, size_t size)
{
    ssize_t got = retry_interrupted([&] { return read(STDIN_FILENO, buf, size); });
    return got >= 0 ? (size_t)got : 0;
}

size_t platform_read_stdin(char *buf, size_t size)
{
    take_terminal();
    if (platform_stdin_is_terminal())
        return read_edited(buf, size);
    terminal_flush();  // the prompt is shown before the read waits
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
