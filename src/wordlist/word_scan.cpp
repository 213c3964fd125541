#include "word_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

// A word this long no longer fits a word buffer.
static const unsigned TOO_LONG = WORD_SIZE;

int64_t words_ended(const WordScan &scan)
{
    bool in_countable_word = scan.run > 0 && scan.run < TOO_LONG;
    return scan.count - (in_countable_word ? 1 : 0);
}

// One byte.  True when it ends a word that counts.
static inline bool scan_byte(WordScan *scan, unsigned char c)
{
    if (is_word_space(c)) {
        bool ended = scan->run > 0 && scan->run < TOO_LONG;
        scan->run = 0;
        return ended;
    }
    if (scan->run == 0)
        scan->count++;
    if (scan->run < TOO_LONG && ++scan->run == TOO_LONG)
        scan->count--;
    return false;
}

// The scan is copied into a local throughout: the bytes may alias it as
// far as the compiler knows, which would keep it in memory.

static void plain_count(WordScan *scan, const unsigned char *bytes, size_t length)
{
    WordScan s = *scan;
    for (size_t i = 0; i < length; i++)
        scan_byte(&s, bytes[i]);
    *scan = s;
}

static size_t plain_skip(WordScan *scan, const unsigned char *bytes, size_t length,
                         int64_t target)
{
    WordScan s = *scan;
    size_t i = 0;
    if (words_ended(s) < target) {
        while (i < length)
            if (scan_byte(&s, bytes[i++]) && s.count >= target)
                break;
    }
    *scan = s;
    return i;
}

#if defined(__SSE2__)
// Two words too long for a buffer cannot share a chunk, and either one
// covers the middle bits FIRST_COVERED to TOO_LONG - 1.
static_assert(2 * TOO_LONG > CHUNK);
static const unsigned FIRST_COVERED = CHUNK - TOO_LONG;

// Whether the run of word bytes over the covered middle bits is too long.
// Called only when all of those bits are word bytes.
static bool long_word_in_middle(uint64_t word, bool carried_in)
{
    uint64_t spaces_before = ~word & ((1ull << FIRST_COVERED) - 1);
    unsigned start = spaces_before ? CHUNK - (unsigned)std::countl_zero(spaces_before) : 0;
    uint64_t spaces_after = ~word >> TOO_LONG;
    unsigned end = spaces_after ? TOO_LONG + (unsigned)std::countr_zero(spaces_after) : CHUNK;
    if (start == 0 && carried_in)
        return false;  // the word carried in: its owner deals with it
    return end - start >= TOO_LONG;
}

// Takes back the words of a chunk that prove too long and carries its last
// word over to the next; the starts are counted apart.
static inline void settle_chunk(WordScan *scan, uint64_t word)
{
    unsigned run = scan->run;
    if (word == ~0ull) {
        scan->count -= run < TOO_LONG;
        scan->run = TOO_LONG;
        return;
    }
    // Whether a word is carried in is as good as random from chunk to
    // chunk: the tests on it are arithmetic, not branches.
    int64_t count = scan->count;
    unsigned first = (unsigned)std::countr_zero(~word);  // word bytes before the first space
    bool carried_countable = run - 1 < TOO_LONG - 1;    // 1 to 39
    count -= carried_countable & (run + first >= TOO_LONG);

    const uint64_t middle = ((1ull << (TOO_LONG - FIRST_COVERED)) - 1) << FIRST_COVERED;
    if ((word & middle) == middle && long_word_in_middle(word, run != 0))
        count--;

    unsigned last = (unsigned)std::countl_zero(~word);  // word bytes after the last space
    scan->run = last < TOO_LONG ? last : TOO_LONG;
    scan->count = count;
}
#endif

// The words split_block hands on, counted, up to the target-th.
struct WordCount : WordsOnly {
    int64_t ended;
    int64_t target;

    bool word(const unsigned char *, size_t length, unsigned)
    {
        ended += length < TOO_LONG;
        return ended < target;
    }
};

// A count as split_block keeps it, which knows a word only once it has
// ended, and back.
static WordSplit split_of(const WordScan &scan)
{
    WordSplit split;
    split.length = scan.run;
    return split;
}

static WordScan scan_of(const WordSplit &split, int64_t ended)
{
    WordScan scan;
    scan.run = split.length < TOO_LONG ? (unsigned)split.length : TOO_LONG;
    scan.count = ended + (scan.run > 0 && scan.run < TOO_LONG);
    return scan;
}

// split_block over bytes that nothing may be read past: the whole chunks
// in place (the count reads no word's bytes), the last part chunk from a
// copy.
template <WordMask word_mask>
static size_t split_counting(WordScan *scan, const unsigned char *bytes, size_t length,
                             int64_t target)
{
    WordSplit split = split_of(*scan);
    WordCount count = {{}, words_ended(*scan), target};
    size_t whole = length - length % CHUNK;
    size_t taken = split_block<WordCount, word_mask>(&split, bytes, whole, count);
    if (taken == whole && whole < length && count.ended < target) {
        unsigned char last[2 * CHUNK] = {};
        memcpy(last, bytes + whole, length - whole);
        taken += split_block<WordCount, word_mask>(&split, last, length - whole, count);
    }
    *scan = scan_of(split, count.ended);
    return taken;
}

template <WordMask word_mask>
static void chunked_count(WordScan *scan, const unsigned char *bytes, size_t length)
{
    split_counting<word_mask>(scan, bytes, length, INT64_MAX);
}

template <WordMask word_mask>
static size_t chunked_skip(WordScan *scan, const unsigned char *bytes, size_t length,
                           int64_t target)
{
    if (words_ended(*scan) >= target)
        return 0;
    return split_counting<word_mask>(scan, bytes, length, target);
}

#if defined(__SSE2__)
// Adds one to the counter of each word byte that follows white space;
// byte 15 of space_before says whether the byte before space is.
static inline __m128i add_starts(__m128i counters, __m128i space, __m128i space_before)
{
    __m128i before = _mm_or_si128(_mm_slli_si128(space, 1), _mm_srli_si128(space_before, 15));
    return _mm_sub_epi8(counters, _mm_andnot_si128(space, before));  // 0xFF is -1
}

// The fast count: word starts are counted in sixteen byte-wide counters,
// which costs less than counting the bits of each chunk's mask.
static void vector_count(WordScan *scan, const unsigned char *bytes, size_t length)
{
    // Each counter takes at most one start from each of a chunk's four
    // vectors, so it holds the starts of 63 chunks.
    const size_t chunks_per_sum = 63;
    const __m128i zero = _mm_setzero_si128();
    WordScan s = *scan;
    size_t i = 0;
    while (length - i >= CHUNK) {
        size_t chunks = std::min((length - i) / CHUNK, chunks_per_sum);
        __m128i counters = zero;
        __m128i space_before = s.run == 0 ? _mm_cmpeq_epi8(zero, zero) : zero;
        for (size_t c = 0; c < chunks; c++, i += CHUNK) {
            const unsigned char *chunk = bytes + i;
            __m128i space0 = space_vector(chunk);
            __m128i space1 = space_vector(chunk + 16);
            __m128i space2 = space_vector(chunk + 32);
            __m128i space3 = space_vector(chunk + 48);
            counters = add_starts(counters, space0, space_before);
            counters = add_starts(counters, space1, space0);
            counters = add_starts(counters, space2, space1);
            counters = add_starts(counters, space3, space2);
            space_before = space3;
            settle_chunk(&s, ~(mask_bits(space0) | mask_bits(space1) << 16 |
                               mask_bits(space2) << 32 | mask_bits(space3) << 48));
        }
        __m128i sums = _mm_sad_epu8(counters, zero);  // two 64-bit sums, each < 2^32
        s.count += (uint32_t)_mm_cvtsi128_si32(sums);
        s.count += (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
    *scan = s;
    if (i < length)
        split_counting<word_byte_mask_vector>(scan, bytes + i, length - i, INT64_MAX);
}
#endif

void scan_count(Scanner scanner, WordScan *scan, const unsigned char *bytes, size_t length)
{
    switch (scanner) {
    case Scanner::plain:
        return plain_count(scan, bytes, length);
    case Scanner::portable:
        return chunked_count<word_byte_mask_portable>(scan, bytes, length);
    case Scanner::fast:
#if defined(__SSE2__)
        return vector_count(scan, bytes, length);
#else
        return chunked_count<word_byte_mask_vector>(scan, bytes, length);
#endif
    }
}

size_t scan_skip(Scanner scanner, WordScan *scan, const unsigned char *bytes, size_t length,
                 int64_t target)
{
    switch (scanner) {
    case Scanner::plain:
        return plain_skip(scan, bytes, length, target);
    case Scanner::portable:
        return chunked_skip<word_byte_mask_portable>(scan, bytes, length, target);
    case Scanner::fast:
        return chunked_skip<word_byte_mask_vector>(scan, bytes, length, target);
    }
    return 0;
}
