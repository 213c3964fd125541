// The import's pass over a list: each word of its content looked up among
// the candidates, the list read in blocks and split by split_block
// (word_scan.h).  A word of 16 bytes or fewer is hashed from two reads of
// eight bytes, the block padded so that the reads stay in it;
// only a word whose hash has its bits in the table's filter is looked up,
// and a short word found already is known again without a look.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dic_file.h"
#include "word_table.h"

struct ListLookup {
    uint64_t words = 0;  // words of the content read so far, those of 39 bytes or fewer
    // Read to the end of the content: then it ends at content_end, the
    // first 0x1A (mark) or the end of the file.
    bool whole = false;
    uint64_t content_end = 0;
    bool mark = false;
};

// A word of the list the table holds: its index in the table, and how
// many words of the list were read up to it and with it.
typedef void (*FoundVisitor)(void *context, uint32_t index, uint64_t words);

// Whether the visitor has found enough: asked after each block.
typedef bool (*FoundEnough)(void *context);

// Reads the list from its start, handing each word the table holds to
// found as the game reads it (the bytes before any zero byte) where the
// list first holds it (later places may be handed on too, or not), to the
// end of the content or to the end of the block after which enough says
// so.  False on a read error.
bool look_up_list(DicFile *file, const WordTable &table, FoundVisitor found, FoundEnough enough,
                  void *context, ListLookup *lookup);

// As look_up_list, reading blocks of block_size bytes (1 to
// READ_BLOCK_SIZE): for the tests, which move block ends over every place.
bool look_up_list_in_blocks(DicFile *file, size_t block_size, const WordTable &table,
                            FoundVisitor found, FoundEnough enough, void *context,
                            ListLookup *lookup);
