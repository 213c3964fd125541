// Reads the words of the word list one at a time.
//
// The file is read in text mode on every platform: CR LF is a line end and
// the first byte 0x1A ends the readable content.  A word is a maximal run of
// bytes other than the six white-space bytes (0x09 to 0x0D, 0x20); bytes
// 0x80 to 0xFF are word bytes, so a CP949 character never splits.  A word
// longer than 39 bytes does not fit a word buffer: it is skipped, so it is
// never counted, drawn or compared.
#pragma once

#include <cstddef>
#include <cstdio>

constexpr size_t WORD_SIZE = 40;  // a word of at most 39 bytes, and its zero byte

struct WordReader {
    FILE *fp;
    bool content_over;  // end of file or 0x1A reached
    size_t pos;
    size_t len;
    char block[64 * 1024];
};

// Opens the file for reading; false when it cannot be opened.
bool word_reader_open(WordReader *reader, const char *path);

// Reads the next word into word (WORD_SIZE bytes), zero-terminated.
// Returns false at the end of the content, leaving word unchanged.
bool read_word(WordReader *reader, char *word);

// Counts the words from the current place to the end of the content.
long count_words(WordReader *reader);

// Goes back to the start of the file.
void word_reader_rewind(WordReader *reader);

void word_reader_close(WordReader *reader);

bool is_word_space(unsigned char c);
