// What each platform's console layer provides to console.cpp.
#pragma once

#include <cstddef>

#include "key_codes.h"

bool platform_stdin_is_terminal();
bool platform_stdout_is_terminal();

// Reads what standard input has, up to size bytes; 0 at end of input.  A
// terminal gives at most one line per call.
size_t platform_read_stdin(char *buf, size_t size);

// Writes all the bytes to standard output.  A layer that converts them for
// the terminal may hold the start of a character for the next write.
void platform_write_stdout(const char *bytes, size_t length);

// Writes out whatever the output still holds; called before exit.
void platform_flush_stdout();

// Empties the terminal window and homes the cursor.
void platform_clear_terminal();

// Gives the terminal back as the program found it; called before exit.
void platform_restore_terminal();

// Waits for one key press on the terminal, without echo, and queues its
// codes: one, or two for function and cursor keys (a platform whose key
// call hands the second code out by itself may queue just the first).
// Returns false at once when there is no terminal to read keys from.
bool platform_read_key(KeyQueue *queue);

void platform_sleep(unsigned milliseconds);
