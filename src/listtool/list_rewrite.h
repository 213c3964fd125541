// Rewriting the word list whole without ever losing it: under the lock the
// game's add and the import take, the new list goes into a file beside it,
// is flushed, renamed over dic.txt and its folder flushed.  A failure or a
// signal before the rename leaves dic.txt as it was and no file behind.
#pragma once

#include <string>

#include "dic_file.h"

struct ListRewrite {
    DicFile file;  // the list, locked
    const char *path;
};

enum class RewriteResult { done, failed, stopped };

// Locks the list at path for a rewrite, waiting for a lock another copy
// holds.  Says why and returns false when the list is missing (nothing is
// made then), no regular file, or may not be written.
bool list_rewrite_begin(ListRewrite *rewrite, const char *path);

// Reads the whole list into bytes; says so when it cannot.
bool list_rewrite_read(ListRewrite *rewrite, std::string *bytes);

// Puts bytes in the list's place; says why when it cannot.  stopped: a
// signal came first, and nothing was changed.
RewriteResult list_rewrite_replace(ListRewrite *rewrite, const std::string &bytes);

// Lets the list go.
void list_rewrite_end(ListRewrite *rewrite);

// What a rewrite makes of the list: the new bytes, from the old.
using ListEdit = std::string (*)(const std::string &list, void *context);

// The whole rewrite: locks the list at path, reads it, and puts what edit
// makes of it in its place, unless that is the same.  stopped: a signal
// came before anything was changed.
RewriteResult list_rewrite(const char *path, ListEdit edit, void *context);

// Reads the whole list at path without a lock: for a dry run.  Says why
// when it cannot.
bool list_read_whole(const char *path, std::string *bytes);
