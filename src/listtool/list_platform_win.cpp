// Conversions through the system's code page 949, by way of UTF-16.
#include "list_platform.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "cp949.h"
#include "list_files.h"
#include "messages.h"

// Texts here are words: a few hundred bytes at most.
static const int WIDE_ROOM = 1024;

// Converts text from one code page to another through UTF-16.  False when
// the text is not valid in from, a character has no form of its own in to
// (no best fit), or out is too small.
static bool convert(UINT from, UINT to, const char *in, size_t length, char *out, size_t room,
                    size_t *written)
{
    *written = 0;
    if (length == 0)
        return true;
    if (length > (size_t)WIDE_ROOM || room > (size_t)INT_MAX)
        return false;
    wchar_t wide[WIDE_ROOM];
    int count = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in, (int)length, wide, WIDE_ROOM);
    if (count <= 0)
        return false;
    // UTF-8 has a form for every character and takes neither flag nor default.
    BOOL defaulted = FALSE;
    bool to_utf8 = to == CP_UTF8;
    int put = WideCharToMultiByte(to, to_utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, count, out,
                                  (int)room, nullptr, to_utf8 ? nullptr : &defaulted);
    if (put <= 0 || defaulted)
        return false;
    *written = (size_t)put;
    return true;
}

bool text_cp949_to_utf8(const char *in, size_t length, char *out, size_t room, size_t *written)
{
    return convert(KOREAN_CODE_PAGE, CP_UTF8, in, length, out, room, written);
}

bool text_utf8_to_cp949(const char *in, size_t length, char *out, size_t room, size_t *written)
{
    return convert(CP_UTF8, KOREAN_CODE_PAGE, in, length, out, room, written);
}

bool arguments_in_cp949()
{
    return GetACP() == KOREAN_CODE_PAGE;
}

void binary_standard_input()
{
    _setmode(_fileno(stdin), _O_BINARY);
}

bool read_input(FILE *input, char *block, size_t size, size_t *got)
{
    // The console's control handler notes an ending; the read goes on.  A
    // console's end of input is a key press: once seen, not asked again.
    *got = feof(input) ? 0 : fread(block, 1, size, input);
    return !ferror(input);
}

bool standard_input_is_terminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

const char *end_of_input_keys()
{
    return "Ctrl+Z, Enter";
}

// Always a copy: the handle of a redirected file may stand anywhere in it.
bool standard_input_as_file(DicFile *file)
{
    binary_standard_input();
    FILE *copy = tmpfile();  // deleted once its last handle is closed
    if (!copy)
        return false;
    HANDLE held = INVALID_HANDLE_VALUE;
    if (copy_standard_input(copy)) {
        HANDLE own = (HANDLE)_get_osfhandle(_fileno(copy));
        if (!DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &held, 0, FALSE,
                             DUPLICATE_SAME_ACCESS))
            held = INVALID_HANDLE_VALUE;
    }
    fclose(copy);
    file->handle = (intptr_t)held;
    return held != INVALID_HANDLE_VALUE;
}

// The words go out as CP949: to a console they are turned into its
// Unicode as they are written (messages_win.cpp).
bool output_speaks_utf8()
{
    return false;
}

void forget_system_reason()
{
    errno = 0;
    SetLastError(0);
}

// The system's own words for its last error, in the user's language and
// the console's code page; the C library's where only it recorded one.
const char *system_reason()
{
    static char text[512];
    DWORD error = GetLastError();
    if (error == 0)
        return errno != 0 ? strerror(errno) : tr("the system gave no reason");
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                          text[length - 1] == '.' || text[length - 1] == ' '))
        length--;
    if (length == 0)
        snprintf(text, sizeof text, "Windows error %lu", (unsigned long)error);
    else
        text[length] = '\0';
    return text;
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
