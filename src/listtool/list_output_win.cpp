// A console shows CP949 bytes right only under code page 949; its Unicode
// output shows Korean under any.  Pipes and files get the CP949 bytes.
#include "list_output.h"

#include <windows.h>

#include <string>

#include "cp949.h"

static HANDLE console_of(FILE *stream)
{
    HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// A byte that is no CP949 character shows as the code page's default.
static void write_console(HANDLE console, const char *text, size_t length)
{
    if (length == 0 || length > 0x10000000)
        return;
    int count = MultiByteToWideChar(KOREAN_CODE_PAGE, 0, text, (int)length, nullptr, 0);
    if (count <= 0)
        return;
    std::wstring wide((size_t)count, L'\0');
    MultiByteToWideChar(KOREAN_CODE_PAGE, 0, text, (int)length, &wide[0], count);
    for (int done = 0; done < count;) {
        DWORD put = 0;
        if (!WriteConsoleW(console, wide.data() + done, (DWORD)(count - done), &put, nullptr) ||
            put == 0)
            return;
        done += (int)put;
    }
}

void put_text(FILE *stream, const char *text, size_t length)
{
    HANDLE console = console_of(stream);
    if (!console) {
        fwrite(text, 1, length, stream);
        return;
    }
    fflush(stream);  // what went to the stream before comes first
    write_console(console, text, length);
}

void vprint_to(FILE *stream, const char *format, va_list args)
{
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    if (length > 0) {
        std::string text((size_t)length + 1, '\0');
        vsnprintf(&text[0], text.size(), format, again);
        put_text(stream, text.data(), (size_t)length);
    }
    va_end(again);
}

void print_to(FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprint_to(stream, format, args);
    va_end(args);
}
