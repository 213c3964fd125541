// Splitting the list into words, one block of the file after another.
//
// A word is a maximal run of bytes other than white space (word_bytes.h).
// A word longer than 39 bytes does not fit a word buffer and is no word
// at all: it is neither counted nor skipped as one.
//
// Every pass over the list takes it CHUNK bytes at a time, classified at
// once into a bit mask of word bytes.  split_block hands each word to an
// action and carries the word a block ends in over to the next block; the
// draw's count needs no word's bytes, so its fast form counts the words'
// starts in the masks instead.  The scanners give identical results: the
// plain one looks at each byte in turn.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "word_bytes.h"
#include "wordlist.h"

// The unit of every chunked pass: one bit of a 64-bit mask per byte.
constexpr size_t CHUNK = 64;

// Where a count stands between two blocks.  A word is counted where it
// starts and taken back as soon as it proves too long, so a block can end
// anywhere, even inside a word.
struct WordScan {
    int64_t count = 0;  // words started, less those found too long
    unsigned run = 0;   // bytes of the word in progress, at most WORD_SIZE
};

enum class Scanner {
    plain,     // byte by byte, each asked of is_word_space: the tests' reference
    portable,  // split_block, the mask built with 64-bit arithmetic
    fast,      // the starts counted in the masks built with SSE2 where there is SSE2;
               // a block's last part chunk and the skip are split_block's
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

inline uint64_t load_little_endian(const unsigned char *bytes)
{
    uint64_t x;
    if constexpr (std::endian::native == std::endian::little) {
        memcpy(&x, bytes, sizeof x);
    } else {
        x = 0;
        for (int i = 7; i >= 0; i--)
            x = x << 8 | bytes[i];
    }
    return x;
}

// One bit per white-space byte of the eight in x, byte 0 in bit 0.  The
// sums stay within each byte: every operand is at most 0x7F.
inline unsigned space_bits_of_8(uint64_t x)
{
    const uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t high = 0x8080808080808080ull;
    uint64_t v = x & low7;
    uint64_t from_tab = v + 0x7777777777777777ull;          // high bit when v >= 0x09
    uint64_t to_cr = ~(v + 0x7272727272727272ull);          // high bit when v <= 0x0D
    uint64_t blank = ~((v ^ 0x2020202020202020ull) + low7);  // high bit when v == 0x20
    uint64_t spaces = ((from_tab & to_cr) | blank) & ~x & high;
    // Gathers the eight high bits into the top byte.
    return (unsigned)(((spaces >> 7) * 0x0102040810204080ull) >> 56);
}

// Bit i is set when bytes[i] belongs to a word; CHUNK bytes.
inline uint64_t word_byte_mask_portable(const unsigned char *bytes)
{
    uint64_t spaces = 0;
    for (unsigned i = 0; i < CHUNK / 8; i++)
        spaces |= (uint64_t)space_bits_of_8(load_little_endian(bytes + 8 * i)) << (8 * i);
    return ~spaces;
}

#if defined(__SSE2__)
// 0xFF for each white-space byte of the sixteen at bytes, 0 for the others.
inline __m128i space_vector(const unsigned char *bytes)
{
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i cr_less_tab = _mm_set1_epi8('\r' - '\t');
    const __m128i blank = _mm_set1_epi8(' ');
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
    // Tab to carriage return: x - tab, as unsigned, is at most cr - tab.
    __m128i t = _mm_sub_epi8(x, tab);
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(t, cr_less_tab), t);
    return _mm_or_si128(control, _mm_cmpeq_epi8(x, blank));
}

inline uint64_t mask_bits(__m128i space)
{
    return (uint16_t)_mm_movemask_epi8(space);
}
#endif

// The same mask built with SSE2; the portable form without SSE2.
inline uint64_t word_byte_mask_vector(const unsigned char *bytes)
{
#if defined(__SSE2__)
    static_assert(CHUNK == 64);
    return ~(mask_bits(space_vector(bytes)) | mask_bits(space_vector(bytes + 16)) << 16 |
             mask_bits(space_vector(bytes + 32)) << 32 | mask_bits(space_vector(bytes + 48)) << 48);
#else
    return word_byte_mask_portable(bytes);
#endif
}

// Bit i is set when bytes[i] is c; CHUNK bytes.
inline uint64_t byte_mask(const unsigned char *bytes, unsigned char c)
{
    uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8((char)c);
    for (unsigned i = 0; i < CHUNK / 16; i++) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + 16 * i));
        mask |= mask_bits(_mm_cmpeq_epi8(x, wanted)) << (16 * i);
    }
#else
    for (unsigned i = 0; i < CHUNK; i++)
        mask |= (uint64_t)(bytes[i] == c) << i;
#endif
    return mask;
}

// The bytes a word handed to an action may be read past its first
// WORD_SIZE: whole pieces of eight, the last of them reaching past its end.
constexpr size_t WORD_READ_PAST = 16;

// Where a split stands between two blocks: the word the last block ended
// in, which the next block goes on with.
struct WordSplit {
    size_t length = 0;  // its bytes so far, counted on past WORD_SIZE; 0: none
    unsigned char first[WORD_SIZE + WORD_READ_PAST] = {};  // its first bytes
};

// Adds bytes to the word carried over, keeping its first WORD_SIZE.
inline void carry_word_bytes(WordSplit *split, const unsigned char *bytes, size_t length)
{
    if (split->length < WORD_SIZE) {
        size_t room = WORD_SIZE - split->length;
        memcpy(split->first + split->length, bytes, length < room ? length : room);
    }
    split->length += length;
}

using WordMask = uint64_t (*)(const unsigned char *);

// The chunk call of an action that needs only the words.
struct WordsOnly {
    void chunk(const unsigned char *, size_t)
    {
    }
};

// Splits the next block of a stream into words, the first of them going on
// with the word the block before ended in.  The block must be followed by
// CHUNK bytes that can be read, whatever they hold.
//
// For each chunk of up to CHUNK bytes, before the words that end in it,
// action.chunk(bytes, size) is called; then for each word that ends in it,
// action.word(word, length, end): its bytes (the first WORD_SIZE of them
// when it is longer, and WORD_READ_PAST more that can be read), its whole
// length, and the place in the chunk of the white-space byte after it.
// When word returns false the split stops after that byte.  A word the
// block ends in is carried over; split_end hands on the last one.  Returns
// the bytes taken: all of them unless word stopped it.
template <class Action, WordMask word_mask = word_byte_mask_vector>
inline size_t split_block(WordSplit *split, const unsigned char *block, size_t length,
                          Action &action)
{
    bool carried = split->length > 0;  // the word in progress began in a block before
    bool inside = carried;
    size_t start = 0;  // of the word in progress, in this block, when not carried
    for (size_t base = 0; base < length; base += CHUNK) {
        const unsigned char *chunk = block + base;
        size_t size = length - base < CHUNK ? length - base : CHUNK;
        uint64_t valid = ~0ull >> (CHUNK - size);
        uint64_t word = word_mask(chunk) & valid;
        action.chunk(chunk, size);
        uint64_t before = word << 1 | (inside ? 1 : 0);
        uint64_t starts = word & ~before;
        uint64_t ends = ~word & before & valid;
        if (inside && ends) {
            unsigned end = (unsigned)std::countr_zero(ends);
            ends &= ends - 1;
            bool go_on;
            if (carried) [[unlikely]] {
                carry_word_bytes(split, block, base + end);
                go_on = action.word(split->first, split->length, end);
                split->length = 0;
                carried = false;
            } else {
                go_on = action.word(block + start, base + end - start, end);
            }
            if (!go_on)
                return base + end + 1;
        }
        for (; ends; ends &= ends - 1, starts &= starts - 1) {
            unsigned word_start = (unsigned)std::countr_zero(starts);
            unsigned end = (unsigned)std::countr_zero(ends);
            if (!action.word(chunk + word_start, end - word_start, end))
                return base + end + 1;
        }
        if (starts)
            start = base + (size_t)std::countr_zero(starts);
        inside = (word >> (size - 1)) & 1;
    }
    if (inside && !carried)
        carry_word_bytes(split, block + start, length - start);
    else if (inside)
        carry_word_bytes(split, block, length);
    return length;
}

// The end of the stream: hands on the word the last block ended in, if
// any, its end at place CHUNK.
template <class Action>
inline void split_end(WordSplit *split, Action &action)
{
    if (split->length > 0)
        action.word(split->first, split->length, (unsigned)CHUNK);
    split->length = 0;
}
