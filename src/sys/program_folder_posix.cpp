// The running program's file as the kernel names it in /proc.
#include "program_folder.h"

#include <climits>
#include <cstring>

#include <unistd.h>

bool path_beside(const char *program, const char *relative, char *out, size_t size)
{
    const char *slash = strrchr(program, '/');
    if (slash == nullptr || *relative == '\0' || *relative == '/')
        return false;
    size_t folder = slash - program + 1;  // the slash kept
    size_t rest = strlen(relative);
    if (folder + rest >= size)
        return false;
    memcpy(out, program, folder);
    memcpy(out + folder, relative, rest + 1);
    return true;
}

bool path_beside_program(const char *relative, char *out, size_t size)
{
    char program[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", program, sizeof program);
    // A name that fills the buffer may have been cut short.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof program)
        return false;
    program[length] = '\0';
    return path_beside(program, relative, out, size);
}
