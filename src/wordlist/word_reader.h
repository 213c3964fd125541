// Reads the words of the word list: counts them, skips them, copies one.
//
// The file is read in text mode on every platform: CR LF is a line end and
// the first byte 0x1A ends the readable content.  Words are as in
// word_scan.h; a word longer than 39 bytes is skipped, so it is never
// counted, drawn or compared.  The file is read in blocks into the reader
// itself: memory stays the same whatever the size of the list.  (Mapping
// the file instead was measured slower: bench/README.md.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "dic_file.h"
#include "word_scan.h"
#include "wordlist.h"

// Places a count from the start passed, so that a skip to the drawn word
// reads only what lies after the last of them before it.  Their number is
// fixed: when they run out, every other one goes and they come half as
// often.
constexpr size_t READ_MARKS = 128;

struct ReadMark {
    uint64_t offset;  // where a block starts
    WordScan scan;    // the count's state there
};

struct WordReader {
    DicFile file;
    uint64_t offset;    // of the next block in the file
    bool content_over;  // end of file or 0x1A reached
    bool failed;        // a read failed: the content ended there
    size_t pos;  // in block
    size_t len;
    // Set by word_reader_open; tests make blocks smaller or scan plainly.
    size_t block_size;
    Scanner scanner;
    WordScan resume;  // where the next skip or count starts from
    ReadMark marks[READ_MARKS];
    size_t mark_count;
    size_t mark_every;  // blocks between two marks
    unsigned char block[READ_BLOCK_SIZE + CHUNK];  // the split reads a chunk past the bytes
};

// Opens the file for reading; false when it cannot be opened.  A read
// that fails ends the content and sets failed.
bool word_reader_open(WordReader *reader, const char *path);

// Reads the next word into word (WORD_SIZE bytes), zero-terminated.
// Returns false at the end of the content, leaving word unchanged.
bool read_word(WordReader *reader, char *word);

// Counts the words from the current place to the end of the content;
// from the start, it marks places on the way for word_reader_rewind_near.
int64_t count_words(WordReader *reader);

// Moves past the next count words.  Returns how many there were: fewer
// than count only when the content ends first.
int64_t skip_words(WordReader *reader, int64_t count);

// Goes back to the start of the file.
void word_reader_rewind(WordReader *reader);

// Goes back to the last place the count from the start marked before word
// n (0 is the first), or to the start.  Returns how many words lie before
// that place: skip_words of n less that many then reaches word n.
int64_t word_reader_rewind_near(WordReader *reader, int64_t n);

void word_reader_close(WordReader *reader);
