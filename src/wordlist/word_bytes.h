// The bytes that decide where the words of a list are: white space, the
// 0x1A that ends the content, and the UTF-8 signature.  Every reader of a
// list, and of the import's input, asks these; the vector masks of
// word_scan.h are the same white space, held to it by the tests.
#pragma once

#include <cstddef>
#include <cstring>

#include "wordlist.h"

// The six white-space bytes: 0x09 to 0x0D and 0x20.  Every other byte,
// zero and 0x1A too, belongs to a word.
inline bool is_word_space(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A byte no word of a list's content holds: white space, or the 0x1A
// that ends the content.
inline bool is_word_break(unsigned char c)
{
    return is_word_space(c) || c == (unsigned char)END_OF_CONTENT;
}

// The bytes of a block before the first 0x1A: all of them when it holds
// none.  Less than length means the block ends the content.
inline size_t content_length(const unsigned char *block, size_t length)
{
    const void *mark = length > 0 ? memchr(block, END_OF_CONTENT, length) : nullptr;
    return mark ? (size_t)((const unsigned char *)mark - block) : length;
}

// The UTF-8 signature an editor may write at the start of a text.  A
// list's readers take it as bytes of its first word; the check reports it,
// fix drops it, and the import reads a text past it.
constexpr char UTF8_SIGNATURE[] = "\xEF\xBB\xBF";
constexpr size_t UTF8_SIGNATURE_SIZE = sizeof UTF8_SIGNATURE - 1;

inline bool starts_with_signature(const char *bytes, size_t length)
{
    return length >= UTF8_SIGNATURE_SIZE &&
           memcmp(bytes, UTF8_SIGNATURE, UTF8_SIGNATURE_SIZE) == 0;
}
