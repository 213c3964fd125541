// How many columns a terminal gives a character.  The program runs in the
// "C" locale, where the C library's wcwidth knows nothing wide, so the
// East Asian Wide and Fullwidth ranges are kept here.
#pragma once

#include <cstddef>
#include <cstdint>

// 2 for an East Asian Wide or Fullwidth character, else 1: what a terminal
// shows for a printable code point.
size_t code_point_columns(uint32_t code);

// The columns of UTF-8 text on a terminal: each character by its code
// point, each byte that starts none as one.
size_t utf8_columns(const char *text, size_t length);
