// Conversions through iconv; standard input is bytes already.
#include "list_platform.h"

#include <langinfo.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "cp949_iconv.h"
#include "list_files.h"
#include "messages.h"
#include "signal_policy.h"
#include "terminal_charset.h"

bool text_cp949_to_utf8(const char *in, size_t length, char *out, size_t room, size_t *written)
{
    return cp949_iconv(Cp949Direction::to_utf8, in, length, out, room, written);
}

bool text_utf8_to_cp949(const char *in, size_t length, char *out, size_t room, size_t *written)
{
    return cp949_iconv(Cp949Direction::from_utf8, in, length, out, room, written);
}

bool arguments_in_cp949()
{
    return locale_speaks_cp949(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
}

void binary_standard_input()
{
}

bool read_input(FILE *input, char *block, size_t size, size_t *got)
{
    int fd = fileno(input);
    for (;;) {
        if (signal_wait(fd, -1) < 0)
            return false;
        ssize_t n = read(fd, block, size);
        if (n >= 0) {
            *got = (size_t)n;
            return true;
        }
        if (errno != EINTR && errno != EAGAIN)
            return false;
    }
}

bool standard_input_is_terminal()
{
    return isatty(STDIN_FILENO) != 0;
}

const char *end_of_input_keys()
{
    return "Ctrl+D";
}

bool standard_input_as_file(DicFile *file)
{
    struct stat st;
    if (fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) {
        file->handle = dup(STDIN_FILENO);
        return file->handle >= 0;
    }
    FILE *copy = tmpfile();  // unlinked already: it goes with its last descriptor
    if (!copy)
        return false;
    int descriptor = copy_standard_input(copy) ? dup(fileno(copy)) : -1;
    int error = errno;
    fclose(copy);
    errno = error;
    file->handle = descriptor;
    return descriptor >= 0;
}

bool output_speaks_utf8()
{
    // On a terminal, the game's choice, so that both show a word alike.
    if (isatty(STDOUT_FILENO))
        return !locale_speaks_cp949(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
    // The codeset of the locale messages_init set, as gettext converts to.
    const char *codeset = nl_langinfo(CODESET);
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

void forget_system_reason()
{
    errno = 0;
}

const char *system_reason()
{
    return errno != 0 ? strerror(errno) : tr("the system gave no reason");
}

void *list_memory_reserve(size_t bytes)
{
    void *at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                    -1, 0);
    if (at == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    // Large pages where the system has them: under a hypervisor that maps
    // each small page again on its first touch, even pages made ready
    // ahead cost that touch (bench/README.md).  A small pool gains little
    // and would grow to a whole large page.
    const size_t large_pool = 16 * 1024 * 1024;
    if (bytes >= large_pool)
        madvise(at, bytes, MADV_HUGEPAGE);
#endif
    return at;
}

bool list_memory_prepare(void *at, size_t bytes)
{
    // Where the system cannot make pages ready ahead (EINVAL: a kernel
    // before 5.14), they come as touched; any other refusal is no memory.
#ifdef MADV_POPULATE_WRITE
    if (madvise(at, bytes, MADV_POPULATE_WRITE) != 0 && errno != EINVAL) {
        errno = ENOMEM;
        return false;
    }
#else
    (void)at;
    (void)bytes;
#endif
    return true;
}

void list_memory_release(void *at, size_t bytes)
{
    munmap(at, bytes);
}
