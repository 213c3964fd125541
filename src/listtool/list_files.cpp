/*
 * Prints complaints as single lines and opens inputs, checking what kind of thing a path names
 * before opening it. The openers complain themselves and return null or false, so callers need no
 * message of their own; copy_standard_input stays silent and leaves errno to its caller.
 */
#include "list_files.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "list_output.h"
#include "list_platform.h"
#include "messages.h"

void complain(const char *format, ...)
{
    std::string line = "wordguess-list: ";
    char text[1024];
    va_list args;
    va_start(args, format);
    // A translation must take the same arguments as format. Text past 1023 bytes is cut, but the
    // line feed is added afterwards, so a cut message still ends its line.
    vsnprintf(text, sizeof text, tr(format), args);
    va_end(args);
    line += text;
    line += '\n';
    put_text(stderr, line.data(), line.size());  // one line, one write, after standard output
}

bool path_will_do(const char *path, bool regular, bool missing_ok)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        // Only ENOENT passes as missing; a path that permissions bar is still refused.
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

const char *list_name(const char *path)
{
    return strcmp(path, "-") == 0 ? tr("standard input") : path;
}

bool open_list_for_reading(DicFile *file, const char *path)
{
    // Compared before the file system is asked, so a file named "-" is reached as "./-".
    if (strcmp(path, "-") == 0) {
        if (standard_input_is_terminal())
            complain("reading words from the terminal until %s at the start of a line",
                     end_of_input_keys());
        forget_system_reason();
        if (standard_input_as_file(file))
            return true;
        complain("%s: %s", list_name(path), system_reason());
        return false;
    }
    if (!path_will_do(path, true, false))
        return false;
    forget_system_reason();
    if (dic_file_open_for_reading(file, path))
        return true;
    complain("%s: %s", path, system_reason());
    return false;
}

bool copy_standard_input(FILE *copy)
{
    static char block[64 * 1024];
    size_t got;
    // A terminal's end of input is a key press: once seen, not asked again.
    while (!feof(stdin) && (got = fread(block, 1, sizeof block, stdin)) > 0) {
        if (fwrite(block, 1, got, copy) != got)
            return false;
    }
    // The loop ends alike at end of input and on a read error; ferror tells them apart, and comes
    // first so that fflush cannot overwrite the read's errno.
    return !ferror(stdin) && fflush(copy) == 0;
}
