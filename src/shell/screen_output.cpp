#include "screen_output.h"

#include <cstdlib>
#include <cstring>

#include <strings.h>

#include "cp949_utf8.h"
#include "terminal_charset.h"
#include "terminal_posix.h"

// The output to the terminal and what it is known to do.
struct ScreenOutput {
    Cp949ToUtf8 conversion;  // a CP949 lead byte waiting for its trail byte
    int speaks_utf8 = -1;    // -1 until the locale is looked at
    int plain = -1;          // -1 until TERM is looked at
};
static ScreenOutput output;

bool terminal_speaks_utf8()
{
    if (output.speaks_utf8 < 0)
        output.speaks_utf8 =
            !locale_speaks_cp949(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
    return output.speaks_utf8 == 1;
}

bool terminal_moves_cursor(const char *term)
{
    if (!term)
        return true;
    static const char *const UNABLE[] = {"dumb", "emacs", "cons25"};
    for (const char *name : UNABLE) {
        if (strcasecmp(term, name) == 0)
            return false;
    }
    return true;
}

bool terminal_is_plain()
{
    if (output.plain < 0)
        output.plain = !terminal_moves_cursor(getenv("TERM"));
    return output.plain == 1;
}

void put_out(const char *bytes, size_t length)
{
    terminal_write(bytes, length);
}

void show(const char *bytes, size_t length)
{
    if (!terminal_speaks_utf8()) {
        put_out(bytes, length);
        return;
    }
    const size_t piece = 512;
    char utf8[cp949_to_utf8_room(piece)];
    while (length > 0) {
        size_t n = length < piece ? length : piece;
        put_out(utf8, cp949_to_utf8(&output.conversion, bytes, n, utf8));
        bytes += n;
        length -= n;
    }
}

void show_pending()
{
    char rest[1];
    put_out(rest, cp949_to_utf8_end(&output.conversion, rest));
}
