// The console operations on top of the platform layer: one write path for
// all output, the typed-input buffer and the end-of-input rule.
#include "console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "key_codes.h"
#include "line_input.h"
#include "platform.h"

static LineInput stdin_lines;
static bool stdin_ready;
static KeyQueue key_queue;

static size_t read_stdin(char *buf, size_t size, void *)
{
    return platform_read_stdin(buf, size);
}

static LineInput *input()
{
    if (!stdin_ready) {
        bool terminal = platform_stdin_is_terminal();
        input_init(&stdin_lines, read_stdin, nullptr, terminal);
        stdin_ready = true;
    }
    return &stdin_lines;
}

// A pipe or file repeats its end at every read: stop rather than spin.
static void end_of_input_met()
{
    if (!platform_stdin_is_terminal())
        console_exit(1);
}

// The one write path for all output.
static void console_write(const char *bytes, size_t length)
{
    char out[1024];
    size_t used = 0;
    for (size_t i = 0; i < length; i++) {
        if (used + 2 > sizeof out) {
            platform_write_stdout(out, used);
            used = 0;
        }
        if (bytes[i] == '\n')
            out[used++] = '\r';
        out[used++] = bytes[i];
    }
    if (used > 0)
        platform_write_stdout(out, used);
}

void console_printf(const char *format, ...)
{
    // Every text is short: a message holds at most one 39-byte word.
    char text[512];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0)
        return;
    if ((size_t)length >= sizeof text)
        length = sizeof text - 1;
    console_write(text, (size_t)length);
}

void console_exit(int status)
{
    platform_flush_stdout();
    platform_restore_terminal();
    exit(status);
}

void console_clear()
{
    if (platform_stdout_is_terminal())
        platform_clear_terminal();
    else
        platform_write_stdout("\f", 1);
}

bool console_read_number(int32_t *number)
{
    NumberStatus status = input_read_number(input(), number);
    if (status == NUMBER_END_OF_INPUT)
        end_of_input_met();
    return status == NUMBER_READ;
}

void console_discard_line()
{
    input_discard_line(input());
}

int console_read_char()
{
    int c = input_read_char(input());
    if (c == CONSOLE_EOF)
        end_of_input_met();
    return c;
}

LineStatus console_read_line(char *buf, size_t size)
{
    LineStatus status = input_read_line(input(), buf, size);
    if (status == LINE_END_OF_INPUT)
        end_of_input_met();
    return status;
}

int console_getch()
{
    if (key_queue.count == 0 && !platform_read_key(&key_queue))
        return CONSOLE_EOF;
    return key_queue_pop(&key_queue);
}

void console_sleep(unsigned milliseconds)
{
    platform_sleep(milliseconds);
}

