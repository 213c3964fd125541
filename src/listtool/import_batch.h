// The input's words gathered in batches of at most BATCH_WORDS different
// words, so that memory stays the same whatever its size.  Each batch is
// looked up with one pass over the list, under its lock, and its new words
// appended; the lock is held from the first batch's look to the last
// batch's write, and all the batches are flushed together at the end: a
// failure anywhere puts the list back as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "import.h"
#include "import_report.h"
#include "list_append.h"
#include "word_table.h"

// A dictionary of some 100,000 words is one batch, so the list is read
// once; a batch of the longest words, its new lines included, still takes
// under 14 MB.  Four times the words a draw can reach: a batch of new words
// is shuffled as one.
constexpr size_t BATCH_WORDS = 131072;

struct Batch {
    const WordRules *rules;
    Tally *tally;
    WordTable words;           // each once, in the input's order
    std::vector<bool> listed;  // the list holds word i
};

// What one import keeps between its batches.
struct Import {
    const ImportOptions *options;
    ListAppend append;
    bool opened = false;
    uint64_t list_words = UINT64_MAX;  // words of the list before this import
    std::mt19937_64 generator;
    Tally tally;
};

// A TakePiece for the input: the piece's word joins the batch (context),
// or its reason to be skipped is counted.  False once the batch is full.
bool batch_take_piece(void *context, const char *piece, size_t length);

// Looks the batch up in the list and writes its new words, taking the
// list's lock at the first batch.  full: more batches may follow.  False
// when something failed (it has said what) or a signal came.
bool add_batch(Import *import, Batch *batch, bool full);

// Flushes what the batches wrote, or puts it back, and lets the list go.
// Returns done, false where the flush failed or a signal came.
bool finish_import(Import *import, bool done);
