// Conversions through the system's code page 949, by way of UTF-16.
#include "list_platform.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "cp949.h"

// Texts here are words: a few hundred bytes at most.
static const int WIDE_ROOM = 1024;

bool text_cp949_to_utf8(const char *in, size_t length, char *out, size_t room, size_t *written)
{
    *written = 0;
    if (length == 0)
        return true;
    if (length > (size_t)WIDE_ROOM || room > (size_t)INT_MAX)
        return false;
    wchar_t wide[WIDE_ROOM];
    int count = MultiByteToWideChar(KOREAN_CODE_PAGE, MB_ERR_INVALID_CHARS, in, (int)length, wide,
                                    WIDE_ROOM);
    if (count <= 0)
        return false;
    int put = WideCharToMultiByte(CP_UTF8, 0, wide, count, out, (int)room, nullptr, nullptr);
    if (put <= 0)
        return false;
    *written = (size_t)put;
    return true;
}

bool text_utf8_to_cp949(const char *in, size_t length, char *out, size_t room, size_t *written)
{
    *written = 0;
    if (length == 0)
        return true;
    if (length > (size_t)WIDE_ROOM || room > (size_t)INT_MAX)
        return false;
    wchar_t wide[WIDE_ROOM];
    int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, in, (int)length, wide,
                                    WIDE_ROOM);
    if (count <= 0)
        return false;
    // No best fit: a character without its own CP949 form has none.
    BOOL defaulted = FALSE;
    int put = WideCharToMultiByte(KOREAN_CODE_PAGE, WC_NO_BEST_FIT_CHARS, wide, count, out,
                                  (int)room, nullptr, &defaulted);
    if (put <= 0 || defaulted)
        return false;
    *written = (size_t)put;
    return true;
}

bool arguments_in_cp949()
{
    return GetACP() == KOREAN_CODE_PAGE;
}

void binary_standard_input()
{
    _setmode(_fileno(stdin), _O_BINARY);
}

void *list_memory_reserve(size_t bytes)
{
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_READWRITE);
}

bool list_memory_prepare(void *at, size_t bytes)
{
    return VirtualAlloc(at, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void list_memory_release(void *at, size_t)
{
    VirtualFree(at, 0, MEM_RELEASE);
}
