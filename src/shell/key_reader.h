// The keys typed at the terminal, each as the bytes it sends.
#pragma once

#include <cstddef>

// The longest key kept: escape sequences of function keys with modifiers.
constexpr size_t KEY_BYTES_MAX = 16;

// Reads the bytes of one key press into bytes (KEY_BYTES_MAX of room) and
// returns how many.  The bytes of a character are waited for as long as
// they take; those of an escape sequence only briefly, and a byte that
// cannot go on the key begun starts the next.  Returns 0 with the event
// (TERMINAL_RESUMED or TERMINAL_RESIZED) that came first; the key begun
// goes on at the next call.  Ends the program when the terminal is gone.
size_t read_key(unsigned char *bytes, int *event);
