// The check's pass over a list: its words with the lines they start on,
// its line ends, its lone carriage returns and where its content ends,
// read in blocks and split by split_block (word_scan.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dic_file.h"
#include "word_scan.h"
#include "wordlist.h"

struct ListScan {
    uint64_t offset = 0;
    uint64_t line = 1;
    uint64_t crlf = 0, lf = 0;
    uint64_t first_crlf_line = 0, first_lf_line = 0;
    bool signature = false;
    bool content_over = false;
    uint64_t end_offset = 0, end_line = 0;  // the first 0x1A
    unsigned char previous = 0;             // the content's last byte so far
    WordSplit split;                        // the word a block ended in
};

// A word: its bytes (at least its first WORD_SIZE - 1 when longer), its
// full length and the line it starts on.
typedef void (*WordVisitor)(void *context, const char *word, size_t length, uint64_t line);
// A carriage return that no line feed follows, on its line.
typedef void (*BareCrVisitor)(void *context, uint64_t line);

// Whether the visitors have seen enough: asked after each block.
typedef bool (*EnoughTest)(void *context);

// Reads the whole file, handing each word of the content to visit and
// each lone carriage return to bare_cr, in the order of the file, or up
// to the end of the block after which enough says so.  False on a read
// error.
bool scan_list(DicFile *file, ListScan *scan, WordVisitor visit, BareCrVisitor bare_cr,
               void *context, EnoughTest enough = nullptr);

// As scan_list, over bytes all in memory, with no 0x1A of the file's to
// end them; CHUNK bytes that can be read must follow them.  Each word
// handed to visit is where it stands in bytes, but for one the bytes end
// in, which comes as a copy of its first WORD_SIZE bytes.  The scan must
// be new.
void scan_bytes(ListScan *scan, const unsigned char *bytes, size_t length, WordVisitor visit,
                BareCrVisitor bare_cr, void *context);
