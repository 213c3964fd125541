// The console on Windows: a console window, or redirected pipes and files.
//
// The program's bytes are CP949.  A console is written in UTF-16, so the
// texts read right whatever code page the console was left in; its code
// pages are never changed.  Redirected streams carry the bytes unchanged,
// through the system calls, so the C runtime translates no line ends.
// The word list's file operations for adding a word are here too.
#include "dic_file.h"
#include "platform.h"

#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

static const UINT KOREAN_CODE_PAGE = 949;

static bool is_console(HANDLE handle)
{
    DWORD mode;
    return GetConsoleMode(handle, &mode) != 0;
}

bool platform_stdin_is_terminal()
{
    return is_console(GetStdHandle(STD_INPUT_HANDLE));
}

bool platform_stdout_is_terminal()
{
    return is_console(GetStdHandle(STD_OUTPUT_HANDLE));
}

// CP949: a lead byte 0x81 to 0xFE and a trail byte from these ranges.
static bool is_lead_byte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

static bool is_trail_byte(unsigned char c)
{
    return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x81 && c <= 0xFE);
}

// Typed text already converted to CP949 and not yet handed out.
static char typed[2048];
static size_t typed_pos;
static size_t typed_len;

// Reads one line (or as much of it as fits) from the console and keeps it
// as CP949 without its CR.  False at end of input: Ctrl+Z first on the
// line, or a failed read.
static bool read_console_text(HANDLE in)
{
    wchar_t wide[sizeof typed / 2];
    DWORD count = 0;
    if (!ReadConsoleW(in, wide, sizeof wide / sizeof wide[0], &count, nullptr) || count == 0)
        return false;
    char bytes[sizeof typed];
    int length = WideCharToMultiByte(KOREAN_CODE_PAGE, 0, wide, (int)count, bytes, sizeof bytes,
                                     "?", nullptr);
    typed_pos = 0;
    typed_len = 0;
    for (int i = 0; i < length; i++) {
        // Ctrl+Z ends what the line delivers, as in a text-mode read.
        if (bytes[i] == 0x1A)
            return typed_len > 0;
        // Enter arrives as CR LF; the line end is the LF alone.
        if (bytes[i] != '\r')
            typed[typed_len++] = bytes[i];
    }
    return true;
}

size_t platform_read_stdin(char *buf, size_t size, void *)
{
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (is_console(in)) {
        if (typed_pos == typed_len && !read_console_text(in))
            return 0;
        size_t given = typed_len - typed_pos < size ? typed_len - typed_pos : size;
        for (size_t i = 0; i < given; i++)
            buf[i] = typed[typed_pos++];
        return given;
    }
    DWORD got = 0;
    DWORD wanted = size < 0x10000000 ? (DWORD)size : 0x10000000;
    // A pipe whose writer is gone fails the read: that is its end too.
    if (!ReadFile(in, buf, wanted, &got, nullptr))
        return 0;
    return got;
}

// A lead byte that ended the last write waits here for its trail byte.
static unsigned char waiting_lead;
static bool lead_waiting;

static void write_console_chars(HANDLE out, const char *chars, size_t length)
{
    // Every byte handed in is one character, so one UTF-16 unit each.
    wchar_t wide[1024];
    int count = MultiByteToWideChar(KOREAN_CODE_PAGE, 0, chars, (int)length, wide,
                                    sizeof wide / sizeof wide[0]);
    for (int done = 0; done < count;) {
        DWORD put = 0;
        if (!WriteConsoleW(out, wide + done, (DWORD)(count - done), &put, nullptr) || put == 0)
            return;
        done += (int)put;
    }
}

// Converts CP949 to the console's UTF-16.  A byte that cannot start or
// complete a character shows as '?', as the board prints each byte of a
// double-byte character apart.
static void write_console(HANDLE out, const char *bytes, size_t length)
{
    char chars[1024];
    size_t used = 0;
    for (size_t i = 0; i < length; i++) {
        if (used + 2 > sizeof chars) {
            write_console_chars(out, chars, used);
            used = 0;
        }
        unsigned char c = (unsigned char)bytes[i];
        if (lead_waiting) {
            lead_waiting = false;
            if (is_trail_byte(c)) {
                chars[used++] = (char)waiting_lead;
                chars[used++] = (char)c;
                continue;
            }
            chars[used++] = '?';
        }
        if (is_lead_byte(c)) {
            waiting_lead = c;
            lead_waiting = true;
        } else {
            chars[used++] = c < 0x80 ? (char)c : '?';
        }
    }
    if (used > 0)
        write_console_chars(out, chars, used);
}

void platform_write_stdout(const char *bytes, size_t length)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (is_console(out)) {
        write_console(out, bytes, length);
        return;
    }
    while (length > 0) {
        DWORD put = 0;
        DWORD chunk = length < 0x10000000 ? (DWORD)length : 0x10000000;
        if (!WriteFile(out, bytes, chunk, &put, nullptr) || put == 0)
            return;  // nowhere to show it; the game goes on regardless
        bytes += put;
        length -= put;
    }
}

void platform_flush_stdout()
{
    // A lead byte that never got its trail byte shows as '?'.
    if (lead_waiting) {
        lead_waiting = false;
        write_console_chars(GetStdHandle(STD_OUTPUT_HANDLE), "?", 1);
    }
}

void platform_clear_terminal()
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out, &info))
        return;
    // The whole buffer, scrollback included, blank in the current colours.
    DWORD cells = (DWORD)info.dwSize.X * (DWORD)info.dwSize.Y;
    COORD home = {0, 0};
    DWORD done;
    FillConsoleOutputCharacterW(out, L' ', cells, home, &done);
    FillConsoleOutputAttribute(out, info.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(out, home);
    lead_waiting = false;  // its screen is gone
}

// The keyboard is the console's, whatever standard input is.  A process
// with no console at all has no keys to wait for.
static bool has_console_input()
{
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return false;
    bool present = is_console(in);
    CloseHandle(in);
    return present;
}

bool platform_read_key(KeyQueue *queue)
{
    if (!has_console_input())
        return false;
    // _getch gives a function or cursor key as two codes, 0x00 or 0xE0
    // first, and keeps the second for its next call: one code per call.
    int code = _getch();
    if (code < 0)
        return false;
    key_queue_push(queue, code);
    return true;
}

void platform_sleep(unsigned milliseconds)
{
    Sleep(milliseconds);
}

bool dic_file_open_for_reading(DicFile *file, const char *path)
{
    HANDLE handle = CreateFileA(path, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // A device or a pipe is no word list.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return false;
    }
    file->handle = (intptr_t)handle;
    return true;
}

// The word list's file.  LockFileEx locks bind every handle, so the one
// byte locked lies far beyond any real end of file: other programs go on
// reading and writing, other copies of this one wait for the lock.
static OVERLAPPED lock_range()
{
    OVERLAPPED range = {};
    range.Offset = 0xFFFFFFFE;
    range.OffsetHigh = 0x7FFFFFFF;
    return range;
}

static HANDLE file_handle(const DicFile *file)
{
    return (HANDLE)file->handle;
}

// True when a copy that made the file removed it while this one waited.
static bool delete_pending(HANDLE handle)
{
    FILE_STANDARD_INFO info;
    return GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

bool dic_file_open_locked(DicFile *file, const char *path, bool *created)
{
    for (int tries = 0; tries < 100; tries++) {
        HANDLE handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        *created = GetLastError() != ERROR_ALREADY_EXISTS;
        // A device would take the line and keep nothing.
        OVERLAPPED range = lock_range();
        bool locked = GetFileType(handle) == FILE_TYPE_DISK &&
                      LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &range);
        if (locked && !delete_pending(handle)) {
            file->handle = (intptr_t)handle;
            return true;
        }
        if (locked)
            UnlockFileEx(handle, 0, 1, 0, &range);
        else if (*created)
            DeleteFileA(path);
        CloseHandle(handle);
        if (!locked)
            return false;
    }
    return false;
}

bool dic_file_size(DicFile *file, uint64_t *size)
{
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(file_handle(file), &bytes) || bytes.QuadPart < 0)
        return false;
    *size = (uint64_t)bytes.QuadPart;
    return true;
}

bool dic_file_read_at(DicFile *file, uint64_t offset, char *buf, size_t size, size_t *got)
{
    OVERLAPPED at = {};
    at.Offset = (DWORD)offset;
    at.OffsetHigh = (DWORD)(offset >> 32);
    DWORD wanted = size < 0x10000000 ? (DWORD)size : 0x10000000;
    DWORD read = 0;
    if (!ReadFile(file_handle(file), buf, wanted, &read, &at) && GetLastError() != ERROR_HANDLE_EOF)
        return false;
    *got = read;
    return true;
}

bool dic_file_truncate(DicFile *file, uint64_t size)
{
    LARGE_INTEGER end;
    end.QuadPart = (LONGLONG)size;
    return size <= (uint64_t)INT64_MAX &&
           SetFilePointerEx(file_handle(file), end, nullptr, FILE_BEGIN) &&
           SetEndOfFile(file_handle(file));
}

bool dic_file_append(DicFile *file, const char *bytes, size_t length)
{
    // An offset of all ones writes at the end of the file as it is then.
    OVERLAPPED at_end = {};
    at_end.Offset = 0xFFFFFFFF;
    at_end.OffsetHigh = 0xFFFFFFFF;
    DWORD put = 0;
    return length <= 0x10000000 &&
           WriteFile(file_handle(file), bytes, (DWORD)length, &put, &at_end) && put == length;
}

bool dic_file_sync(DicFile *file)
{
    return FlushFileBuffers(file_handle(file)) != 0;
}

// NTFS keeps its folder entries in its journal, and a folder cannot be
// flushed without privileges: the file's own flush is all there is.
bool dic_file_sync_folder(const char *)
{
    return true;
}

bool dic_file_remove(DicFile *, const char *path)
{
    return DeleteFileA(path) != 0;
}

bool dic_file_close(DicFile *file)
{
    HANDLE handle = file_handle(file);
    OVERLAPPED range = lock_range();
    UnlockFileEx(handle, 0, 1, 0, &range);  // none on a file opened for reading
    file->handle = -1;
    return CloseHandle(handle) != 0;
}
