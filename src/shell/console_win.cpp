// The console on Windows: a console window, or redirected pipes and files.
//
// The program's bytes are CP949.  A console is written in UTF-16, so the
// texts read right whatever code page the console was left in; its code
// pages are never changed.  Redirected streams carry the bytes unchanged,
// through the system calls, so the C runtime translates no line ends.
#include "platform.h"

#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "control_bytes.h"
#include "cp949.h"
#include "write_all.h"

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

// A console line is read in pieces of this many UTF-16 units: the console
// hands out the rest of the same line at the next read, at once.  A pair of
// surrogates split between two pieces shows as two '?', not one: only a
// line too long for every prompt has a second piece.
static const DWORD PIECE_UNITS = 1024;

// The piece of the console line not yet handed out, as CP949 without CRs:
// at most two bytes for each unit, and the LF that ends a line.
static char typed[2 * PIECE_UNITS + 1];
static size_t typed_pos;
static size_t typed_len;

// The console line being read has more to come: its LF is not read yet.
static bool line_open;

// Reads the console line on to its LF, keeping none of it.  The console
// returns only whole typed lines, so this never waits for the player.
static void drop_rest_of_line(HANDLE in)
{
    wchar_t wide[PIECE_UNITS];
    DWORD count = 0;
    while (line_open) {
        if (!ReadConsoleW(in, wide, PIECE_UNITS, &count, nullptr) || count == 0)
            break;
        line_open = wide[count - 1] != L'\n';
    }
    line_open = false;
}

// Reads the next piece of the console line, or the start of a new one, and
// keeps it as CP949 in typed.  Ctrl+Z ends what the line delivers, as in a
// text-mode read: the rest of the line is dropped and the line ends there.
// False at end of input: Ctrl+Z first on a line, or a failed read.
static bool read_console_piece(HANDLE in)
{
    bool line_start = !line_open;
    wchar_t wide[PIECE_UNITS];
    DWORD count = 0;
    if (!ReadConsoleW(in, wide, PIECE_UNITS, &count, nullptr) || count == 0) {
        line_open = false;
        return false;
    }
    line_open = wide[count - 1] != L'\n';

    DWORD kept = 0;
    while (kept < count && wide[kept] != 0x1A)
        kept++;
    bool ctrl_z = kept < count;
    if (ctrl_z) {
        drop_rest_of_line(in);
        if (line_start && kept == 0)
            return false;
    }

    char bytes[sizeof typed];
    int length = WideCharToMultiByte(KOREAN_CODE_PAGE, 0, wide, (int)kept, bytes,
                                     sizeof bytes - 1, "?", nullptr);
    typed_pos = 0;
    typed_len = 0;
    for (int i = 0; i < length; i++) {
        // Enter arrives as CR LF; the line end is the LF alone.
        if (bytes[i] != '\r')
            typed[typed_len++] = bytes[i];
    }
    if (ctrl_z)
        typed[typed_len++] = '\n';
    return true;
}

// Hands out the console line in order.  A line longer than size comes in
// several calls, each but the last filling buf whole: the sign for the
// line input that the line goes on.  One call never gives two lines.
static size_t read_console_line(HANDLE in, char *buf, size_t size)
{
    size_t given = 0;
    while (given < size) {
        if (typed_pos == typed_len) {
            if (given > 0 && !line_open)
                break;
            if (!read_console_piece(in))
                break;
            continue;
        }
        buf[given++] = typed[typed_pos++];
    }
    return given;
}

size_t platform_read_stdin(char *buf, size_t size)
{
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (is_console(in))
        return read_console_line(in, buf, size);
    DWORD got = 0;
    DWORD wanted = size < 0x10000000 ? (DWORD)size : 0x10000000;
    // A pipe whose writer is gone fails the read: that is its end too.
    if (!ReadFile(in, buf, wanted, &got, nullptr))
        return 0;
    return got;
}

// A lead byte that ended the last write waits here for its trail byte.
static Cp949Splitter screen_splitter;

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
// double-byte character apart; so does a control byte, which a console
// with virtual-terminal processing on would obey.  No control byte is a
// trail byte, so none hides inside a character.
static void write_console(HANDLE out, const char *bytes, size_t length)
{
    char chars[1024];
    size_t used = 0;
    for (size_t i = 0; i < length; i++) {
        if (used + 2 > sizeof chars) {
            write_console_chars(out, chars, used);
            used = 0;
        }
        unsigned char character[2];
        size_t n = cp949_split(&screen_splitter, (unsigned char)bytes[i], character);
        if (n == 2 && !is_cp949_trail(character[1])) {
            chars[used++] = '?';  // a lead byte without its trail
            n = cp949_split(&screen_splitter, character[1], character);
        }
        if (n == 2) {
            chars[used++] = (char)character[0];
            chars[used++] = (char)character[1];
        } else if (n == 1) {
            bool shown = character[0] < 0x80 && !is_control_byte(character[0]);
            chars[used++] = shown ? (char)character[0] : '?';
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
    write_all((intptr_t)out, bytes, length);  // failed: nowhere to show it; the game goes on
}

void platform_flush_stdout()
{
    // A lead byte that never got its trail byte shows as '?'.
    if (cp949_split_end(&screen_splitter))
        write_console_chars(GetStdHandle(STD_OUTPUT_HANDLE), "?", 1);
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
    cp949_split_end(&screen_splitter);  // its screen is gone
}

// The console's modes are never changed: nothing to give back.
void platform_restore_terminal()
{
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
