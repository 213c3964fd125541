// Counting and skipping the words of the list in memory, one block of the
// file after another.
//
// A word is a maximal run of bytes other than the six white-space bytes
// (0x09 to 0x0D, 0x20).  A word longer than 39 bytes does not fit a word
// buffer and is no word at all: it is neither counted nor skipped as one.
//
// The scanners give identical results.  Each counts a word where it starts
// and takes it back once it proves too long; the plain one looks at each
// byte in turn, the others classify 64 bytes at once into a bit mask and
// count the starts in it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "wordlist.h"

bool is_word_space(unsigned char c);

// Where a scan stands between two blocks.  A word is counted where it
// starts and taken back as soon as it proves too long, so a block can end
// anywhere, even inside a word.
struct WordScan {
    int64_t count = 0;  // words started, less those found too long
    unsigned run = 0;   // bytes of the word in progress, at most WORD_SIZE
};

enum class Scanner {
    plain,     // byte by byte
    portable,  // 64-byte chunks, the mask built with 64-bit arithmetic
    fast,      // 64-byte chunks, the mask built with SSE2 where there is SSE2
};

// The words whose end the scan has passed.
int64_t words_ended(const WordScan &scan);

// Scans all of bytes.
void scan_count(Scanner scanner, WordScan *scan, const unsigned char *bytes, size_t length);

// Scans bytes until target words have ended, and the white-space byte
// after the last of them.  Returns how many bytes it took: all of them
// when the target lies further on.
size_t scan_skip(Scanner scanner, WordScan *scan, const unsigned char *bytes, size_t length,
                 int64_t target);

// Bit i is set when bytes[i] belongs to a word; 64 bytes.  Exposed so the
// tests can hold the vector form against the portable one.
uint64_t word_byte_mask_portable(const unsigned char *bytes);
uint64_t word_byte_mask_vector(const unsigned char *bytes);  // the portable form without SSE2

// Bit i is set when bytes[i] is c; 64 bytes.
uint64_t byte_mask(const unsigned char *bytes, unsigned char c);

// The bits set in x.  Without the instruction the compiler calls a library
// routine for std::popcount, which costs more than this.
inline unsigned count_bits(uint64_t x)
{
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__POPCNT__)
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return (unsigned)((x * 0x0101010101010101ull) >> 56);
#else
    return (unsigned)std::popcount(x);
#endif
}
