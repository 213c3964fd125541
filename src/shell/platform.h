// What each platform's console layer provides to console.cpp.
#pragma once

#include <cstddef>

bool platform_stdin_is_terminal();
bool platform_stdout_is_terminal();

// Reads what standard input has, up to size bytes; 0 at end of input.  A
// terminal gives at most one line per call.
size_t platform_read_stdin(char *buf, size_t size, void *context);

// Writes all the bytes to standard output.  A layer that converts them for
// the terminal may hold the start of a character for the next write.
void platform_write_stdout(const char *bytes, size_t length);

// Writes out whatever the output still holds; called before exit.
void platform_flush_stdout();

// Empties the terminal window and homes the cursor.
void platform_clear_terminal();

// Waits for one key press on the terminal, without echo, and stores the
// bytes it sends (up to size).  Returns how many, 0 without a terminal.
size_t platform_read_key(unsigned char *bytes, size_t size);

void platform_sleep(unsigned milliseconds);
