// A console shows CP949 bytes right only under code page 949; its Unicode
// output shows Korean under any.  Pipes and files get the CP949 bytes.
#include "list_output.h"

#include <windows.h>

#include <cerrno>
#include <string>

#include "cp949.h"
#include "write_all.h"

static HANDLE console_of(FILE *stream)
{
    HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// A byte that is no CP949 character shows as the code page's default.
static bool write_console(HANDLE console, const char *text, size_t length)
{
    if (length == 0)
        return true;
    if (length > 0x10000000)
        return false;
    int count = MultiByteToWideChar(KOREAN_CODE_PAGE, 0, text, (int)length, nullptr, 0);
    if (count <= 0)
        return false;
    std::wstring wide((size_t)count, L'\0');
    MultiByteToWideChar(KOREAN_CODE_PAGE, 0, text, (int)length, &wide[0], count);
    for (int done = 0; done < count;) {
        DWORD put = 0;
        if (!WriteConsoleW(console, wide.data() + done, (DWORD)(count - done), &put, nullptr) ||
            put == 0) {
            errno = EIO;
            return false;
        }
        done += (int)put;
    }
    return true;
}

bool output_write(FILE *stream, const char *text, size_t length)
{
    if (HANDLE console = console_of(stream))
        return write_console(console, text, length);
    HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    return write_all((intptr_t)handle, text, length);
}
