/*
 * Looks the terminal's name up in a fixed list, whole and ignoring case; null passes.
 */
#include "terminal_name.h"

#include <strings.h>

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
