// Word lists for measuring: upper-case words of 2 to 12 letters, one a
// line with CR LF, the same bytes for the same size every time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A list of exactly size bytes (the last line may be cut short).
std::string make_word_list(size_t size);

// Writes the same list to fp, a block at a time.  False on a write error.
bool write_word_list(FILE *fp, uint64_t size);
