// The word list's file operations that differ between platforms: reading
// it, and adding lines at the end of the file while no other copy of the
// program does.
//
// For adding, the file is opened for reading and appending and held under
// an exclusive lock until it is closed.  The lock is advisory: it keeps out
// only other callers of dic_file_open_locked.  Anyone else may still open,
// read and write the file meanwhile (on Windows the locked range must lie
// beyond any real end of file, so that reads through other handles are not
// refused).
//
// Every operation reports failure by returning false; none prints anything.
// Calls interrupted by a signal are made again, never reported.
#pragma once

#include <cstddef>
#include <cstdint>

struct DicFile {
    intptr_t handle;  // the platform's file descriptor or handle
};

// Opens path for reading when it is a regular file.  A fifo would wait for
// a writer and a device such as /dev/zero might never end: neither is a
// word list.
bool dic_file_open_for_reading(DicFile *file, const char *path);

// Opens path for reading and appending, creating it empty when it is
// missing and never truncating it, then waits for the exclusive lock.
// *created tells whether this call made the file.  The file held is the
// one path names once the lock is held: a copy that removed or replaced it
// meanwhile is not followed onto the file it took away.  False when the file cannot be
// opened so, is no regular file, or cannot be locked; nothing stays open
// then, and a file made by this call is gone again unless another copy
// holds it (and may be adding to it).  On POSIX the wait ends, false with
// errno EINTR, once an ending signal is recorded (signal_record_endings),
// whenever it came; on Windows it goes on.
bool dic_file_open_locked(DicFile *file, const char *path, bool *created);

// The file's size in bytes now.
bool dic_file_size(DicFile *file, uint64_t *size);

// Reads up to size bytes from offset into buf without moving anything;
// *got is how many came, 0 at or past the end.
bool dic_file_read_at(DicFile *file, uint64_t offset, char *buf, size_t size, size_t *got);

// Cuts the file to size bytes.
bool dic_file_truncate(DicFile *file, uint64_t size);

// Writes the bytes at the end of the file, with one write as a rule, so
// that lines written by others never come between them.  True only when
// all of them were written, else false with the reason in errno; a short
// write leaves its part in the file.
bool dic_file_append(DicFile *file, const char *bytes, size_t length);

// Forces what was written to the file onto stable storage.
bool dic_file_sync(DicFile *file);

// Forces the entry of the file path names in its folder onto stable
// storage, as is due once the file was created.
bool dic_file_sync_folder(const char *path);

// Removes path while it still names the file held and that file is empty:
// for a file made by an add that saved nothing.  Called under the lock, so
// that no copy saves into it meanwhile; a file that holds anyone's bytes
// stays.
bool dic_file_remove_if_empty(DicFile *file, const char *path);

// Releases any lock and closes the file.  False when closing reports an
// error.
bool dic_file_close(DicFile *file);
