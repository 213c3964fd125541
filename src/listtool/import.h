// wordguess-list import: words from any text into the word list.
#pragma once

#include "word_filter.h"

struct ImportOptions {
    WordRules rules;
    bool keep_order;
    bool dry_run;
    const char *const *files;  // none: standard input; "-" is standard input too
    int file_count;
};

// Takes the words of the files, appends to dic.txt those it lacks and
// prints one summary line.  Returns the exit status: 0 done, 2 nothing was
// added because something failed.
int run_import(const ImportOptions &options);
