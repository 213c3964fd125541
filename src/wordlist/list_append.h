// Adding lines to the word list the way every writer of it must: under the
// list's lock from the duplicate check to the end, after the repairs that
// let the new lines be read back, in writes of whole lines of at most
// APPEND_WRITE_MAX bytes that reach the disk together before anyone is
// told, and nothing left behind when it fails.
//
//     ListAppend append;
//     if (list_append_begin(&append, "dic.txt")) {
//         if (list_append_holds(&append, word) == Lookup::absent)
//             result = list_append_lines(&append, "WORD\r\n", 6);
//         list_append_end(&append);
//     }
#pragma once

#include <cstddef>
#include <cstdint>

#include "dic_file.h"
#include "word_find.h"

struct ListAppend {
    DicFile file;
    const char *path;
    bool created;        // this call made the file
    bool saved;          // lines of this call are on stable storage
    bool end_known;      // end holds from the last search of the whole file
    uint64_t searched_size;
    LookupEnd end;
    // Lines written since the last flush, and where to put the file back
    // should they not all reach the disk.
    bool pending;
    uint64_t undo_size;  // the file's size before them
    bool undo_mark;      // a 0x1A was dropped from its end
};

enum class AppendResult {
    saved,      // on stable storage
    refused,    // could not be read back: a 0x1A in the file before its
                // last byte, or in the lines; lines not ending in CR LF
    failed,     // a read, write or flush failed: the file is as it was
};

// The most bytes one write puts into the file: lines given at once go out
// in writes of whole lines of at most this many bytes.
constexpr size_t APPEND_WRITE_MAX = 4 * 1024 * 1024;

// Opens path for reading and appending under the exclusive lock, creating
// it when it is missing and remembering so.  path must outlive the append.
// False when it cannot be opened so; nothing is open then.
bool list_append_begin(ListAppend *append, const char *path);

// Looks word up in the locked file (see word_find.h).
Lookup list_append_holds(ListAppend *append, const char *word);

// Tells the append where the readable content ends, as a search of the
// whole file, size bytes long, under this lock found it: the first lines
// need not look for it again.  It holds while the file keeps that size,
// which the write checks with its last byte.
void list_append_know_end(ListAppend *append, uint64_t size, LookupEnd end);

// Adds lines (length bytes of whole lines, each ending in CR LF) at the end
// of the file, then forces them to the disk.  Before the first lines a
// 0x1A as the file's very last byte is dropped, and a last line without a
// line end gets a CR LF.  Anything but saved leaves the file as it was
// before the call.  May be called again for more lines.
AppendResult list_append_lines(ListAppend *append, const char *lines, size_t length);

// As list_append_lines, but the lines wait for list_append_flush: all the
// lines written between two flushes are saved together or not at all.
// Anything but saved puts the file back as it was after the last flush.
AppendResult list_append_write(ListAppend *append, const char *lines, size_t length);

// Forces the lines written since the last flush to the disk; the first
// bytes of a file that was empty take the folder's entry with them.  Saved
// when there were none; otherwise failed puts the file back.
AppendResult list_append_flush(ListAppend *append);

// Puts back lines written since the last flush, closes the file and
// releases the lock.  A file made by this append that is still empty is
// removed first: lines another copy saved into it meanwhile stay.  False
// when closing reported an error, which cannot undo what was saved.
bool list_append_end(ListAppend *append);

// Looks word up in the file path names without taking the lock: for a file
// that can be read but not written.
Lookup list_holds(const char *path, const char *word);
