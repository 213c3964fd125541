// The C library's gettext, with the catalogue wordguess-list.mo.
#include "messages.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>

static const char TEXT_DOMAIN[] = "wordguess-list";

void messages_init()
{
    // Without a locale the C library translates nothing; a locale that is
    // not installed leaves the texts in English.
    if (setlocale(LC_ALL, "") == nullptr)
        return;
    const char *folder = getenv("WORDGUESS_LOCALEDIR");
    if (folder == nullptr || *folder == '\0')
        folder = WORDGUESS_LOCALEDIR;
    bindtextdomain(TEXT_DOMAIN, folder);
    textdomain(TEXT_DOMAIN);
}

const char *tr(const char *english)
{
    return gettext(english);
}
