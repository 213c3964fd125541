#include "line_input.h"

#include <cstring>

void input_init(LineInput *in, InputSource source, void *context, bool terminal)
{
    in->source = source;
    in->context = context;
    in->line_per_fill = terminal;
    in->crlf_as_lf = !terminal;
    in->pos = 0;
    in->len = 0;
    in->line_delivered = false;
}

// Appends what the source gives after the bytes still unread.
static bool fill(LineInput *in)
{
    size_t kept = in->len - in->pos;
    memmove(in->buffer, in->buffer + in->pos, kept);
    in->pos = 0;
    in->len = kept;
    size_t got = in->source(in->buffer + kept, sizeof in->buffer - kept, in->context);
    in->len += got;
    return got > 0;
}

// The next byte without taking it, or CONSOLE_EOF.  A CR followed by LF is
// skipped in text mode, so the caller sees the LF alone.
static int peek(LineInput *in)
{
    if (in->pos == in->len && !fill(in))
        return CONSOLE_EOF;
    if (in->crlf_as_lf && in->buffer[in->pos] == '\r') {
        if (in->pos + 1 == in->len)
            fill(in);
        if (in->pos + 1 < in->len && in->buffer[in->pos + 1] == '\n')
            in->pos++;
    }
    in->line_delivered = true;
    return (unsigned char)in->buffer[in->pos];
}

static int take(LineInput *in)
{
    int c = peek(in);
    if (c != CONSOLE_EOF) {
        in->pos++;
        if (c == '\n')
            in->line_delivered = false;
    }
    return c;
}

// The white space of scanf in the "C" locale.
static bool is_space(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

NumberStatus input_read_number(LineInput *in, int32_t *number)
{
    int c;
    while (is_space(c = peek(in)))
        take(in);
    if (c == CONSOLE_EOF)
        return NUMBER_END_OF_INPUT;

    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        take(in);
        c = peek(in);
    }
    if (!is_digit(c))
        return NUMBER_NONE;

    // Unsigned arithmetic wraps modulo 2^32 without undefined behaviour.
    uint32_t value = 0;
    while (is_digit(c = peek(in))) {
        value = value * 10u + (uint32_t)(c - '0');
        take(in);
    }
    if (negative)
        value = 0u - value;
    *number = (int32_t)value;
    return NUMBER_READ;
}

void input_discard_line(LineInput *in)
{
    // Only a line that a read has reached counts as delivered; one read
    // to its end leaves nothing to drop.
    if (!in->line_delivered)
        return;
    for (;;) {
        if (in->pos == in->len) {
            // A terminal's line ended with a fill that left room; anything
            // more would mean waiting for the player.  A full buffer was a
            // full fill: the line goes on and its rest is there already.
            bool line_goes_on = in->len == sizeof in->buffer;
            if ((in->line_per_fill && !line_goes_on) || !fill(in))
                return;
        }
        if (take(in) == '\n')
            return;
    }
}

int input_read_char(LineInput *in)
{
    return take(in);
}

LineStatus input_read_line(LineInput *in, char *buf, size_t size)
{
    int c = take(in);
    if (c == CONSOLE_EOF)
        return LINE_END_OF_INPUT;

    size_t length = 0;
    bool too_long = false;
    while (c != '\n' && c != CONSOLE_EOF) {
        if (length + 1 < size)
            buf[length++] = (char)c;
        else
            too_long = true;
        c = take(in);
    }
    buf[length] = '\0';
    return too_long ? LINE_TOO_LONG : LINE_READ;
}
