#include "list_files.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include <sys/stat.h>

void complain(const char *format, ...)
{
    fflush(stdout);  // what was printed comes first
    fputs("wordguess-list: ", stderr);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

FILE *open_for_reading(const char *path)
{
    // A folder or a device is no text to read; a fifo is, as standard input.
    struct stat st;
    if (stat(path, &st) != 0) {
        complain("%s: %s", path, strerror(errno));
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        complain("%s: is a folder", path);
        return nullptr;
    }
    FILE *fp = fopen(path, "rb");
    if (!fp)
        complain("%s: %s", path, strerror(errno));
    return fp;
}

bool open_list_for_reading(DicFile *file, const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        complain("%s: %s", path, strerror(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        complain("%s: is a folder", path);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        complain("%s: is no regular file; the game reads no words from it", path);
        return false;
    }
    errno = 0;
    if (dic_file_open_for_reading(file, path))
        return true;
    complain("%s: %s", path, errno ? strerror(errno) : "cannot be read");
    return false;
}
