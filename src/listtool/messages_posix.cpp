// The C library's gettext, with the catalogue wordguess-list.mo.
#include "messages.h"

#include <libintl.h>
#include <sys/stat.h>

#include <climits>
#include <clocale>
#include <cstdlib>

#include "program_folder.h"

static const char TEXT_DOMAIN[] = "wordguess-list";

static bool is_folder(const char *path)
{
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// WORDGUESS_LOCALEDIR of the environment, else the locale folder beside the
// program as installed (bin/../share/locale), else the one named at
// configure time: a prefix given only to the install is known nowhere else.
static const char *catalogue_folder(char *beside, size_t size)
{
    const char *folder = getenv("WORDGUESS_LOCALEDIR");
    if (folder != nullptr && *folder != '\0')
        return folder;
    if (path_beside_program(WORDGUESS_LOCALEDIR_FROM_BINDIR, beside, size) && is_folder(beside))
        return beside;
    return WORDGUESS_LOCALEDIR;
}

void messages_init()
{
    // Without a locale the C library translates nothing; a locale that is
    // not installed leaves the texts in English.
    if (setlocale(LC_ALL, "") == nullptr)
        return;
    char beside[PATH_MAX];
    // gettext keeps a copy of the folder's name.
    bindtextdomain(TEXT_DOMAIN, catalogue_folder(beside, sizeof beside));
    textdomain(TEXT_DOMAIN);
}

const char *tr(const char *english)
{
    return gettext(english);
}
