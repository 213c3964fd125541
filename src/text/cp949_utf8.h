// Conversion between the program's CP949 bytes and a UTF-8 terminal.
//
// Output: CP949 text becomes UTF-8.  The text may be cut anywhere, so a lead
// byte that ends one piece waits for the next.  A byte that cannot start or
// complete a character shows as one '?'; ASCII (control bytes and escape
// sequences too) is never held back, changed or swallowed.
//
// Input: typed UTF-8 becomes CP949 in place.  A character with no CP949
// form, or a malformed sequence, becomes one '?'.
#pragma once

#include <cstddef>

#include "cp949.h"

struct Cp949ToUtf8 {
    Cp949Splitter splitter;
};

// The most bytes cp949_to_utf8 writes for length bytes in.
constexpr size_t cp949_to_utf8_room(size_t length)
{
    return 2 * length + 2;
}

// Converts length bytes into out, which has room for
// cp949_to_utf8_room(length) bytes; returns how many it wrote.
size_t cp949_to_utf8(Cp949ToUtf8 *state, const char *in, size_t length, char *out);

// Ends the text: a lead byte still waiting goes out as '?'.  Writes at most
// one byte; returns how many.
size_t cp949_to_utf8_end(Cp949ToUtf8 *state, char *out);

// The longest start of a UTF-8 character that can wait for the rest.
constexpr size_t UTF8_TAIL_MAX = 3;

struct Utf8ToCp949 {
    char tail[UTF8_TAIL_MAX];  // a character cut off by the end of a piece
    size_t tail_length;
};

// Moves the start of a character held from the last piece to the front of
// buf (room for UTF8_TAIL_MAX bytes); returns how many bytes it put there.
// The next piece is to be appended after them.
size_t utf8_to_cp949_resume(Utf8ToCp949 *state, char *buf);

// Converts buf[0..length) to CP949 in place and returns the new length,
// never more than length.  A character cut off at the end is held for the
// next piece, or becomes '?' when there is none (at_end).
size_t utf8_to_cp949(Utf8ToCp949 *state, char *buf, size_t length, bool at_end);
