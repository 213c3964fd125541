#include "list_files.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include <sys/stat.h>

#include "messages.h"

void complain(const char *format, ...)
{
    fflush(stdout);  // what was printed comes first
    fputs("wordguess-list: ", stderr);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, tr(format), args);
    va_end(args);
    fputc('\n', stderr);
}

bool path_will_do(const char *path, bool regular, bool missing_ok)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        if (missing_ok && errno == ENOENT)
            return true;
        complain("%s: %s", path, strerror(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        complain("%s: is a folder", path);
        return false;
    }
    if (regular && !S_ISREG(st.st_mode)) {
        complain("%s: is no regular file; the game reads no words from it", path);
        return false;
    }
    return true;
}

FILE *open_for_reading(const char *path)
{
    // A folder is no text to read; a fifo is, as standard input.
    if (!path_will_do(path, false, false))
        return nullptr;
    FILE *fp = fopen(path, "rb");
    if (!fp)
        complain("%s: %s", path, strerror(errno));
    return fp;
}

bool open_list_for_reading(DicFile *file, const char *path)
{
    if (!path_will_do(path, true, false))
        return false;
    errno = 0;
    if (dic_file_open_for_reading(file, path))
        return true;
    complain("%s: %s", path, errno ? strerror(errno) : tr("cannot be read"));
    return false;
}
