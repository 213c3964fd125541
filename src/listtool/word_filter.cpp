#include "word_filter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "hangul_compose.h"
#include "list_platform.h"
#include "utf8.h"
#include "word_scan.h"

// The length of the UTF-8 character at s (left bytes) and its code point;
// 0 when no whole character starts there.
static size_t decode_utf8(const unsigned char *s, size_t left, uint32_t *code)
{
    size_t span;
    return utf8_scan(s, left, &span, code) == UTF8_CHARACTER ? span : 0;
}

bool valid_utf8(const char *text, size_t length)
{
    const unsigned char *s = (const unsigned char *)text;
    uint32_t code;
    for (size_t i = 0; i < length;) {
        size_t n = decode_utf8(s + i, length - i, &code);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// A-Z (a-z being upper-cased first) and the 11,172 Hangul syllables.
static bool is_letter(uint32_t code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 0xAC00 && code <= 0xD7A3);
}

// The number of characters of valid UTF-8 text when all are letters; -1
// otherwise.
static long count_letters(const char *text, size_t length)
{
    const unsigned char *s = (const unsigned char *)text;
    long count = 0;
    uint32_t code;
    for (size_t i = 0; i < length; count++) {
        size_t n = decode_utf8(s + i, length - i, &code);
        if (n == 0 || !is_letter(code))
            return -1;
        i += n;
    }
    return count;
}

static bool outside_length(const WordRules &rules, long chars)
{
    return (rules.min_chars > 0 && chars < rules.min_chars) ||
           (rules.max_chars > 0 && chars > rules.max_chars);
}

static bool ascii_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A word of the letters a-z and A-Z alone: the same bytes in UTF-8, in
// CP949 and in the list, one character each, so no conversion is needed.
static Skip make_ascii_word(const WordRules &rules, const char *piece, size_t length, char *word)
{
    if (length >= WORD_SIZE)
        return SKIP_TOO_LONG;
    if (outside_length(rules, (long)length))
        return SKIP_LENGTH;
    for (size_t i = 0; i < length; i++)
        word[i] = piece[i] >= 'a' ? (char)(piece[i] - 'a' + 'A') : piece[i];
    word[length] = '\0';
    return SKIP_NONE;
}

bool upper_utf8_of(Encoding from, const char *piece, size_t length, char *text,
                   size_t *text_length)
{
    if (from == Encoding::cp949) {
        if (!text_cp949_to_utf8(piece, length, text, UPPER_UTF8_ROOM, text_length))
            return false;
    } else {
        if (!valid_utf8(piece, length))
            return false;
        memcpy(text, piece, length);
        *text_length = compose_hangul(text, length);
    }
    // As the game does, but by character: in UTF-8 a byte a-z is always
    // the letter itself.
    for (size_t i = 0; i < *text_length; i++) {
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = (char)(text[i] - 'a' + 'A');
    }
    return true;
}

Skip make_word(const WordRules &rules, const char *piece, size_t length, char *word)
{
    char text[UPPER_UTF8_ROOM];
    size_t text_length = 0;
    if (length > PIECE_MAX)
        return SKIP_TOO_LONG;
    if (std::all_of(piece, piece + length, ascii_letter))
        return make_ascii_word(rules, piece, length, word);
    if (!upper_utf8_of(rules.from, piece, length, text, &text_length))
        return SKIP_INVALID;

    char cp949[sizeof text];
    size_t cp949_length;
    if (!text_utf8_to_cp949(text, text_length, cp949, sizeof cp949, &cp949_length))
        return SKIP_NO_FORM;
    long chars = count_letters(text, text_length);
    if (chars < 0)
        return SKIP_NOT_LETTERS;
    // The second byte of a rarer Hangul syllable can be a-z; the game
    // upper-cases every byte typed, so no guess would ever match it.
    for (size_t i = 0; i < cp949_length; i++) {
        if (cp949[i] >= 'a' && cp949[i] <= 'z')
            return SKIP_UNWINNABLE;
    }
    if (cp949_length >= WORD_SIZE)
        return SKIP_TOO_LONG;
    if (outside_length(rules, chars))
        return SKIP_LENGTH;
    memcpy(word, cp949, cp949_length);
    word[cp949_length] = '\0';
    return SKIP_NONE;
}
