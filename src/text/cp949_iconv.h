// Conversion between CP949 and UTF-8 through the C library's iconv, for
// the console and the list tool alike: one descriptor for each direction,
// opened at first use and kept.
#pragma once

#include <cstddef>

enum class Cp949Direction {
    to_utf8,
    from_utf8,
};

// Converts the whole of in (length bytes) into out (room bytes) and stores
// how many bytes it wrote.  False when in holds a sequence with no form in
// the other encoding or is cut inside a character, when out is too small,
// or when the C library lacks CP949.
bool cp949_iconv(Cp949Direction direction, const char *in, size_t length, char *out, size_t room,
                 size_t *written);
