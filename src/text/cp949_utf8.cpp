#include "cp949_utf8.h"

#include <cstring>

#include "cp949.h"
#include "cp949_iconv.h"
#include "utf8.h"

// Converts one whole character into out (room bytes); returns the length of
// its other form, 0 when it has none.  Where the C library lacks CP949,
// every non-ASCII character shows as '?'.
static size_t convert_character(Cp949Direction direction, const char *character, size_t length,
                                char *out, size_t room)
{
    size_t written;
    return cp949_iconv(direction, character, length, out, room, &written) ? written : 0;
}

size_t cp949_to_utf8(Cp949ToUtf8 *state, const char *in, size_t length, char *out)
{
    size_t written = 0;
    for (size_t i = 0; i < length; i++) {
        unsigned char character[2];
        size_t n = cp949_split(&state->splitter, (unsigned char)in[i], character);
        if (n == 1) {
            out[written++] = character[0] < 0x80 ? (char)character[0] : '?';
        } else if (n == 2) {
            size_t converted = convert_character(Cp949Direction::to_utf8, (char *)character, 2,
                                                 out + written, 4);
            if (converted > 0) {
                written += converted;
                continue;
            }
            // A pair that is no character: '?' for each byte, but an ASCII
            // byte, which never completes a bad pair, goes out as itself.
            out[written++] = '?';
            out[written++] = character[1] < 0x80 ? (char)character[1] : '?';
        }
    }
    return written;
}

size_t cp949_to_utf8_end(Cp949ToUtf8 *state, char *out)
{
    if (!cp949_split_end(&state->splitter))
        return 0;
    out[0] = '?';
    return 1;
}

size_t utf8_to_cp949_resume(Utf8ToCp949 *state, char *buf)
{
    size_t length = state->tail_length;
    memcpy(buf, state->tail, length);
    state->tail_length = 0;
    return length;
}

size_t utf8_to_cp949(Utf8ToCp949 *state, char *buf, size_t length, bool at_end)
{
    // Each character's CP949 form is never longer than its UTF-8 form, so
    // the output never overtakes the input.
    const unsigned char *bytes = (const unsigned char *)buf;
    size_t read = 0;
    size_t written = 0;
    while (read < length) {
        if (bytes[read] < 0x80) {
            buf[written++] = buf[read++];
            continue;
        }
        size_t span;
        Utf8Scan scan = utf8_scan(bytes + read, length - read, &span);
        if (scan == UTF8_CUT && !at_end) {
            memcpy(state->tail, buf + read, span);
            state->tail_length = span;
            break;
        }
        char cp949[2];
        size_t n = 0;
        if (scan == UTF8_CHARACTER)
            n = convert_character(Cp949Direction::from_utf8, buf + read, span, cp949, sizeof cp949);
        if (n == 0) {
            cp949[0] = '?';
            n = 1;
        }
        memcpy(buf + written, cp949, n);
        written += n;
        read += span;
    }
    return written;
}
