// What a rewrite must respect before it replaces the list: who owns it,
// its other names, and the new lists that rewrites which died left behind.
#pragma once

#include "dic_file.h"

// Says why and returns false when the list held may not be replaced by
// this user: a user who is neither root nor its owner would hand the file
// to himself; a list with another hard link would be split from it.
bool list_may_be_replaced(DicFile *list, const char *path);

// Removes the new lists of rewrites that died before they renamed theirs
// (named as list_replace.h names them, beside the file path leads to).
// Called under the lock, which a live rewrite holds.
void remove_leftover_new_lists(const char *path);
