#include "key_reader.h"

#include <cstdlib>
#include <cstring>

#include "control_bytes.h"
#include "key_codes.h"
#include "screen_output.h"
#include "terminal_posix.h"

// How long the rest of an escape sequence may take after its start: long
// enough for a slow link, short enough that Esc alone is not felt to wait.
constexpr int ESCAPE_WAIT_MS = 100;

// The keys as they come in.
struct KeyReader {
    unsigned char begun[KEY_BYTES_MAX];  // a key begun and not yet complete,
    size_t begun_length;                 // kept across whatever comes between
    bool after_cr;  // the last key was a CR, whose LF, when it follows, is no key
};
static KeyReader keys;

// A terminal that is gone leaves nobody to play.
[[noreturn]] static void terminal_gone()
{
    terminal_give_back();
    exit(1);
}

// The bytes of the key begun, when they make a whole key.
static bool key_complete()
{
    size_t n = keys.begun_length;
    if (n == 0)
        return false;
    if (n == KEY_BYTES_MAX)
        return true;
    return terminal_speaks_utf8() ? !key_incomplete(keys.begun, n)
                                  : !key_incomplete_cp949(keys.begun, n);
}

size_t read_key(unsigned char *bytes, int *event)
{
    for (;;) {
        int c = TERMINAL_NOTHING;
        if (!key_complete()) {
            bool escape = keys.begun_length > 0 && keys.begun[0] == ESC;
            c = terminal_read_byte(escape ? ESCAPE_WAIT_MS : -1);
            if (c == TERMINAL_GONE)
                terminal_gone();
            if (c == TERMINAL_RESUMED || c == TERMINAL_RESIZED) {
                // The rest of a sequence cut by a stop is long overdue.
                if (c == TERMINAL_RESUMED && escape)
                    keys.begun_length = 0;
                *event = c;
                return 0;
            }
            if (c >= 0 && keys.begun_length > 0 &&
                !key_takes(keys.begun, keys.begun_length, (unsigned char)c,
                           !terminal_speaks_utf8())) {
                terminal_unread_byte();
                c = TERMINAL_NOTHING;
            }
            if (c >= 0) {
                keys.begun[keys.begun_length++] = (unsigned char)c;
                continue;
            }
            if (keys.begun_length == 0)
                continue;
        }
        size_t length = keys.begun_length;
        memcpy(bytes, keys.begun, length);
        keys.begun_length = 0;
        bool lf_of_cr = keys.after_cr && length == 1 && bytes[0] == '\n';
        keys.after_cr = length == 1 && bytes[0] == '\r';
        if (!lf_of_cr)
            return length;
    }
}
