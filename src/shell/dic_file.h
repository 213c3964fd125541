// The word list's file operations that differ between platforms: opening
// it for reading, and adding a line at the end of the file while no other
// copy of the program does.
//
// The file is opened for reading and appending and held under an exclusive
// lock until it is closed.  The lock is advisory: it keeps out only other
// callers of dic_file_open_locked.  Anyone else may still open, read and
// write the file meanwhile (on Windows the locked range must lie beyond any
// real end of file, so that reads through other handles are not refused).
//
// Every operation reports failure by returning false; none prints anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Opens path as a binary stream for reading when it is a regular file; null
// otherwise.  A fifo would wait for a writer and a device such as /dev/zero
// might never end: neither is a word list.
FILE *dic_file_open_for_reading(const char *path);

struct DicFile {
    intptr_t handle;  // the platform's file descriptor or handle
};

// Opens path for reading and appending, creating it empty when it is
// missing and never truncating it, then waits for the exclusive lock.
// False when the file cannot be opened so, is no regular file, or cannot be
// locked; nothing stays open then.
bool dic_file_open_locked(DicFile *file, const char *path);

// The file's size in bytes now.
bool dic_file_size(DicFile *file, uint64_t *size);

// Reads up to size bytes from offset into buf without moving anything;
// *got is how many came, 0 at or past the end.
bool dic_file_read_at(DicFile *file, uint64_t offset, char *buf, size_t size, size_t *got);

// Cuts the file to size bytes.
bool dic_file_truncate(DicFile *file, uint64_t size);

// Writes the bytes at the end of the file with one write, so that lines
// written by others never come between them.  True only when all of them
// were written; a short write leaves its part in the file.
bool dic_file_append(DicFile *file, const char *bytes, size_t length);

// Releases the lock and closes the file.  False when closing reports an
// error: what was written may then not have been stored.
bool dic_file_close(DicFile *file);
