// wordguess-list remove: words out of the list.
#pragma once

#include "word_filter.h"

struct RemoveOptions {
    Encoding from;
    bool dry_run;
    const char *const *words;
    int word_count;
};

// Takes each occurrence of the words out of dic.txt (see list_edits.h)
// and prints one line of how many of each went; a dry run only prints it.
// Returns the exit status: 0 every word was found, 1 some was not (the
// others are removed), 2 failed with the list as it was; a signal that
// stops it kills the program after the list is put back.
int run_remove(const RemoveOptions &options);
