// What an import counts, and the one line that tells it.
#pragma once

#include <cstdint>

#include "import.h"

struct Tally {
    uint64_t added = 0;
    uint64_t listed = 0;  // already there
    uint64_t repeated = 0;
    uint64_t skipped[SKIP_REASONS] = {};
    uint64_t list_words = 0;  // in the list before, when the import added any
};

// The line, and one more when words added lie past those a draw reaches.
void print_summary(const ImportOptions &options, const Tally &tally);
