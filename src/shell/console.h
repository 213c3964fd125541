// Console services shared by the whole program.
//
// Output is bytes (CP949 for the Korean texts); each line feed goes out as
// CR LF and everything is written through at once.  Typed input is read a
// line at a time into a buffer of the console's own, so the operations
// below behave alike on a terminal and on a pipe.
//
// End of input: on a terminal it reaches only the read that meets it.  When
// standard input is not a terminal its end repeats at every read, so the
// first read that meets it ends the program with exit status 1.
#pragma once

#include <cstddef>
#include <cstdint>

// Empties the window (on a terminal), or marks a new screen with a form
// feed when the output is not a terminal.
void console_clear();

// printf for "%c", "%d" and "%s": bytes unchanged, "\n" as CR LF.
[[gnu::format(printf, 1, 2)]] void console_printf(const char *format, ...);

// Writes out what the output still holds, gives the terminal back and ends
// the process with this status.
[[noreturn]] void console_exit(int status);

// Reads a number like scanf("%d"): skips white space and line ends, takes an
// optional sign and decimal digits, wrapping modulo 2^32.  Returns false and
// leaves *number unchanged when no digit came.
bool console_read_number(int32_t *number);

// Drops what is left of the line a read has reached.  On a terminal the
// line was delivered whole and nothing is waited for; on a pipe the rest
// of the line is read up to its line feed.
void console_discard_line();

// The next byte as 0 to 255, waiting for a line if none is left; Enter alone
// gives 10; end of input gives CONSOLE_EOF.
constexpr int CONSOLE_EOF = -1;
int console_read_char();

enum LineStatus {
    LINE_READ,          // buf holds the line without its line feed
    LINE_TOO_LONG,      // longer than size - 1 bytes; consumed whole
    LINE_END_OF_INPUT,  // end of input before the first byte; buf untouched
};

// Reads one line into buf (size bytes, zero byte included).
LineStatus console_read_line(char *buf, size_t size);

// Waits for one key press without echo; standard input stays untouched.
// Keys that send escape sequences give two codes, 0xE0 or 0x00 first; the
// next call returns the second at once.
int console_getch();

// Sleeps; keys typed meanwhile stay queued.
void console_sleep(unsigned milliseconds);

