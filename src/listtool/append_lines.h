// Appending a block of whole lines to the locked word list, with the
// repairs the game makes before it adds a word.
#pragma once

#include <cstddef>

#include "dic_file.h"

enum class Appended { done, inner_end, failed };

// Appends lines (length bytes, each line ending in CR LF) with one write:
// a 0x1A as the very last byte is dropped first and a last line without a
// line end gets one, so no word is joined to the last.  A 0x1A anywhere
// else would hide the lines: inner_end, nothing written.  The lines are
// forced to the disk before done is returned; on any failure the file is
// put back as it was.
Appended append_lines(DicFile *file, const char *lines, size_t length);
