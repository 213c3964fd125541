// Reading a file to its end with the next blocks read on a thread of their
// own while the caller scans the last: the copy from the system and the
// scan then take the time of the longer, not of both.  One at a time in a
// program, in buffers of its own.  Where there is no such thread the start
// says so, and the caller reads as usual.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dic_file.h"

constexpr size_t READ_AHEAD_BLOCK_SIZE = 256 * 1024;

// Starts reading file from offset.  False when no thread reads ahead.
bool read_ahead_start(DicFile *file, uint64_t offset);

// The next block: its bytes, valid until the next call, and its length, 0
// at the end of the file.  False when the read failed there.
bool read_ahead_next(const unsigned char **bytes, size_t *got);

// Ends the reading, wherever it stands.
void read_ahead_stop();
