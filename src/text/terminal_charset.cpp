#include "terminal_charset.h"

#include <cstring>

static char lower_ascii(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// The codeset runs from after the dot to the end or an '@'.  Compared
// ignoring case and hyphens with a lower-case name.
static bool codeset_is(const char *codeset, const char *name)
{
    for (;; codeset++) {
        if (*codeset == '-')
            continue;
        char c = *codeset == '@' ? '\0' : lower_ascii(*codeset);
        if (c != *name)
            return false;
        if (c == '\0')
            return true;
        name++;
    }
}

bool locale_speaks_cp949(const char *lc_all, const char *lc_ctype, const char *lang)
{
    const char *locale = "";
    if (lc_all && *lc_all)
        locale = lc_all;
    else if (lc_ctype && *lc_ctype)
        locale = lc_ctype;
    else if (lang && *lang)
        locale = lang;

    const char *dot = strchr(locale, '.');
    const char *at = strchr(locale, '@');
    if (!dot || (at && at < dot))
        return false;
    const char *codeset = dot + 1;
    return codeset_is(codeset, "cp949") || codeset_is(codeset, "euckr") ||
           codeset_is(codeset, "uhc");
}
