// Reads the words of the word list: counts them, skips them, copies one.
//
// The file is read in text mode on every platform: CR LF is a line end and
// the first byte 0x1A ends the readable content.  Words are as in
// word_scan.h; a word longer than 39 bytes is skipped, so it is never
// counted, drawn or compared.  The file is read in blocks into the reader
// itself: memory stays the same whatever the size of the list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dic_file.h"
#include "word_scan.h"
#include "wordlist.h"

struct WordReader {
    DicFile file;
    uint64_t offset;    // of the next block in the file
    bool content_over;  // end of file or 0x1A reached
    bool failed;        // a read failed: the content ended there
    size_t pos;
    size_t len;
    // Set by word_reader_open; tests make blocks smaller or scan plainly.
    size_t block_size;
    Scanner scanner;
    unsigned char block[READ_BLOCK_SIZE];
};

// Opens the file for reading; false when it cannot be opened.  A read
// that fails ends the content and sets failed.
bool word_reader_open(WordReader *reader, const char *path);

// Reads the next word into word (WORD_SIZE bytes), zero-terminated.
// Returns false at the end of the content, leaving word unchanged.
bool read_word(WordReader *reader, char *word);

// Counts the words from the current place to the end of the content.
int64_t count_words(WordReader *reader);

// Moves past the next count words.  Returns how many there were: fewer
// than count only when the content ends first.
int64_t skip_words(WordReader *reader, int64_t count);

// Goes back to the start of the file.
void word_reader_rewind(WordReader *reader);

void word_reader_close(WordReader *reader);
