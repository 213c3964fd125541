// Turning one white-space separated piece of the input into the word the
// list would hold: decoded, checked, upper-cased, converted to CP949.
#pragma once

#include <cstddef>

enum class Encoding { utf8, cp949 };

// Why a piece of the input is no word for the list, in the order the
// checks are made: the first that applies is the one counted.
enum Skip {
    SKIP_NONE,
    SKIP_INVALID,      // not valid in the input's encoding
    SKIP_NO_FORM,      // a character without a CP949 form
    SKIP_NOT_LETTERS,  // a character other than A-Z and Hangul syllables
    SKIP_UNWINNABLE,   // its CP949 form holds a byte a-z, which no guess matches
    SKIP_TOO_LONG,     // over 39 bytes in CP949
    SKIP_LENGTH,       // fewer or more characters than asked for
    SKIP_REASONS
};

// A piece longer than this is counted as too long without a look inside:
// a word of 39 CP949 bytes is at most 58 bytes of UTF-8.
constexpr size_t PIECE_MAX = 255;

struct WordRules {
    Encoding from;
    long min_chars;  // 0: no lower bound
    long max_chars;  // 0: no upper bound
};

// A CP949 character of two bytes is at most three in UTF-8.
constexpr size_t UPPER_UTF8_ROOM = PIECE_MAX * 3 / 2 + 4;

// Puts piece (length bytes, at most PIECE_MAX, in from) in text, a buffer
// of UPPER_UTF8_ROOM bytes, as UTF-8 with a-z upper-cased and conjoining
// jamo composed into syllables.  False when it is not valid in its
// encoding.
bool upper_utf8_of(Encoding from, const char *piece, size_t length, char *text,
                   size_t *text_length);

// Makes the word of piece (length bytes, at most PIECE_MAX) in word, a
// 40-byte buffer, zero-terminated.  Returns SKIP_NONE when it is one.
Skip make_word(const WordRules &rules, const char *piece, size_t length, char *word);

// True when the length bytes are valid UTF-8: shortest forms only, no
// surrogates, nothing past U+10FFFF.
bool valid_utf8(const char *text, size_t length);
