// Rewriting the word list whole without ever losing it: under the lock the
// game's add and the import take, the new list goes into a file beside it
// as it is made, is flushed, renamed over dic.txt and its folder flushed.
// A failure or a signal before the rename leaves dic.txt as it was and no
// file behind; a list the edit leaves as it was is not replaced.
#pragma once

#include "dic_file.h"
#include "list_edits.h"

struct ListRewrite {
    DicFile file;  // the list, locked
    const char *path;
};

enum class RewriteResult { done, failed, stopped };

// Locks the list at path for a rewrite, waiting for a lock another copy
// holds.  Says why and returns false when the list is missing (nothing is
// made then), no regular file, or may not be written.
bool list_rewrite_begin(ListRewrite *rewrite, const char *path);

// Lets the list go.
void list_rewrite_end(ListRewrite *rewrite);

// What a rewrite makes of the list: reads it from source, hands the new
// list to sink, and sets *changed when that differs from the old.
using ListEdit = EditResult (*)(const ListSource &source, const ListSink &sink, void *context,
                                bool *changed);

// The whole rewrite: locks the list at path and puts what edit makes of
// it in its place, unless that is the same.  stopped: a signal came before
// anything was changed.  Says why when it fails.
RewriteResult list_rewrite(const char *path, ListEdit edit, void *context);

// list_rewrite for a command, with Ctrl+C and the other endings caught
// meanwhile: 0 when done, 2 when it failed; a signal that stopped it ends
// the program once the list is put back.
int rewrite_for_command(const char *path, ListEdit edit, void *context);

// The edit over the list at path, read without a lock, writing nothing:
// for a dry run.  Says why when it fails.
RewriteResult list_dry_run(const char *path, ListEdit edit, void *context);
