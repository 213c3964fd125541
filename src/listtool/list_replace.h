// What each platform provides for putting a new list in the place of the
// old: a file beside it, written and flushed, then renamed over it.
#pragma once

#include <cstddef>

#include "dic_file.h"
#include "write_all.h"

struct Replacement {
    intptr_t handle;  // the new file's descriptor or handle; -1 when closed
    char path[4096];  // its name, in the folder of the file the list is
    char target[4096];  // the file the list's name leads to, a link's target
};

// Makes a new, empty file beside the file list_path leads to, with the
// list's mode and group (and owner, when run as root).  False with errno
// set when it cannot; nothing is left behind then.
bool replacement_create(Replacement *replacement, const char *list_path, DicFile *list);

// Writes all of bytes.  False with errno set when they could not be.
inline bool replacement_write(Replacement *replacement, const char *bytes, size_t length)
{
    return write_all(replacement->handle, bytes, length);
}

// Forces the new file onto stable storage and closes it.
bool replacement_flush(Replacement *replacement);

// Renames the new file over the list: the point after which the list is
// the new one.
bool replacement_rename(Replacement *replacement);

// Closes the new file if it is open and removes it.
void replacement_discard(Replacement *replacement);
