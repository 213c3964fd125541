// The shape of UTF-8 text: which bytes start a character, how many follow,
// and which second bytes are allowed (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).  The one home of that rule: the key reader, the
// converter and the list tool's filter all judge UTF-8 by it.
#pragma once

#include <cstddef>
#include <cstdint>

enum Utf8Scan {
    UTF8_CHARACTER,  // a whole well-formed character
    UTF8_CUT,        // the well-formed start of one, cut off by the end
    UTF8_MALFORMED,  // bytes that can never be part of a character
};

// Looks at the character starting s[0] (length >= 1), stores how many bytes
// it spans and, for a whole character, its code point.  A malformed
// sequence spans its longest well-formed start, at least one byte, so the
// byte that broke it can be looked at again.
inline Utf8Scan utf8_scan(const unsigned char *s, size_t length, size_t *span,
                          uint32_t *code = nullptr)
{
    unsigned char c = s[0];
    size_t need;
    uint32_t value;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (c < 0x80) {
        need = 1;
        value = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
        need = 2;
        value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 3;
        value = c & 0x0F;
        if (c == 0xE0)
            low = 0xA0;  // no overlong forms
        if (c == 0xED)
            high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 4;
        value = c & 0x07;
        if (c == 0xF0)
            low = 0x90;
        if (c == 0xF4)
            high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        *span = 1;
        return UTF8_MALFORMED;
    }
    for (size_t i = 1; i < need; i++) {
        if (i == length) {
            *span = length;
            return UTF8_CUT;
        }
        if (s[i] < low || s[i] > high) {
            *span = i;
            return UTF8_MALFORMED;
        }
        value = (value << 6) | (s[i] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    *span = need;
    if (code)
        *code = value;
    return UTF8_CHARACTER;
}
