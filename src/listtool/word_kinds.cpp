/*
 * Classifies a list word by its bytes, asking the converter only about words with a byte of 0x80
 * or more, and escapes words for messages; no state is kept between calls.
 */
#include "word_kinds.h"

#include <cstdio>

#include "list_platform.h"
#include "wordlist.h"

bool holds_lower_case(const char *word, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (word[i] >= 'a' && word[i] <= 'z')
            return true;
    }
    return false;
}

// ASCII is CP949 as it stands; other words are asked of the converter.
bool is_cp949(const char *word, size_t length)
{
    size_t i = 0;
    while (i < length && (unsigned char)word[i] < 0x80)
        i++;
    if (i == length)
        return true;
    char utf8[WORD_SIZE * 2];
    size_t written;
    // The length is tested first, so a non-ASCII word of WORD_SIZE bytes or more is refused
    // unconverted. Two CP949 bytes become at most three in UTF-8, so utf8 has room.
    return length < WORD_SIZE && text_cp949_to_utf8(word, length, utf8, sizeof utf8, &written);
}

bool is_unreadable(const char *word, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        unsigned char c = (unsigned char)word[i];
        // Tested here because is_cp949 accepts every byte below 0x80, control bytes included.
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return !is_cp949(word, length);
}

std::string shown_word(const char *word, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; i++) {
        unsigned char c = (unsigned char)word[i];
        // A space is escaped too, as \x20; a backslash becomes \x5C, so it can't be mistaken for
        // an escape.
        if (c > 0x20 && c < 0x7F && c != '\\') {
            out += (char)c;
        } else {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}
