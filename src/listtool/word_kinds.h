// What kind of word a list holds, as the check reports it and fix mends
// it, and how a word's bytes are printed in a message.
#pragma once

#include <cstddef>
#include <string>

// True when the word holds a byte a-z.
bool holds_lower_case(const char *word, size_t length);

// True when the word is CP949 text: ASCII alone, or what the converter
// takes.
bool is_cp949(const char *word, size_t length);

// True when nothing can show the word: it holds a zero byte or another
// control byte, or is no CP949 text.
bool is_unreadable(const char *word, size_t length);

// The word as it can be printed anywhere: bytes outside printable ASCII,
// and a backslash, as \xHH.
std::string shown_word(const char *word, size_t length);
