// Conversions through iconv; standard input is bytes already.
#include "list_platform.h"

#include <cstdlib>

#include <sys/mman.h>

#include "cp949_iconv.h"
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
    // Where the system cannot make pages ready ahead, they come as touched.
#ifdef MADV_POPULATE_WRITE
    madvise(at, bytes, MADV_POPULATE_WRITE);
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
