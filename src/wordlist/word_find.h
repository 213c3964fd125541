// Looking a word up in the list without reading the words one by one: the
// file is searched block by block for the word's bytes, and each place
// they stand is checked for a whole word of the readable content.
//
// The answer is the one a word-by-word comparison gives, read as a zero-
// terminated string: a word of the list of at most 39 bytes equals the
// word when its bytes before any zero byte do.  A word with white space in
// it, one over 39 bytes, or one holding 0x1A is in no list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dic_file.h"

enum class Lookup {
    absent,
    present,
    unreadable,  // a read failed: the answer is not known
};

// Where the readable content ended when the whole file was searched.
struct LookupEnd {
    uint64_t content_end;  // offset of the first 0x1A, else the file's size
    bool mark;             // a 0x1A stands at content_end
};

// Searches the file for word, reading it from the start; when the answer
// is absent, *end tells where the readable content ended.
Lookup find_word(DicFile *file, const char *word, LookupEnd *end);

// As find_word, reading blocks of block_size bytes (1 to 64 KiB): for the
// tests, which move block ends over every place.
Lookup find_word_in_blocks(DicFile *file, const char *word, size_t block_size, LookupEnd *end);

// Finds where the readable content ends, reading the whole file up to it.
bool find_content_end(DicFile *file, LookupEnd *end);
