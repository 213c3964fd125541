#include "word_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A word this long no longer fits a word buffer.
static const unsigned TOO_LONG = WORD_SIZE;

// The fast scanner's unit: one bit of a 64-bit mask per byte.
static const size_t CHUNK = 64;

// Two words too long for a buffer cannot share a chunk, and either one
// covers the middle bits FIRST_COVERED to TOO_LONG - 1.
static_assert(2 * TOO_LONG > CHUNK);
static const unsigned FIRST_COVERED = CHUNK - TOO_LONG;

bool is_word_space(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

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

static inline uint64_t load_little_endian(const unsigned char *bytes)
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
static inline unsigned space_bits_of_8(uint64_t x)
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

static inline uint64_t portable_mask(const unsigned char *bytes)
{
    uint64_t spaces = 0;
    for (unsigned i = 0; i < CHUNK / 8; i++)
        spaces |= (uint64_t)space_bits_of_8(load_little_endian(bytes + 8 * i)) << (8 * i);
    return ~spaces;
}

#if defined(__SSE2__)
// 0xFF for each white-space byte of the sixteen at bytes, 0 for the others.
static inline __m128i space_vector(const unsigned char *bytes)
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

static inline uint64_t mask_bits(__m128i space)
{
    return (uint16_t)_mm_movemask_epi8(space);
}
#endif

static inline uint64_t vector_mask(const unsigned char *bytes)
{
#if defined(__SSE2__)
    static_assert(CHUNK == 64);
    return ~(mask_bits(space_vector(bytes)) | mask_bits(space_vector(bytes + 16)) << 16 |
             mask_bits(space_vector(bytes + 32)) << 32 | mask_bits(space_vector(bytes + 48)) << 48);
#else
    return portable_mask(bytes);
#endif
}

uint64_t word_byte_mask_portable(const unsigned char *bytes)
{
    return portable_mask(bytes);
}

uint64_t word_byte_mask_vector(const unsigned char *bytes)
{
    return vector_mask(bytes);
}

uint64_t byte_mask(const unsigned char *bytes, unsigned char c)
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

// Words starting in a chunk, given as the mask of its word bytes.
static inline unsigned starts_in_chunk(uint64_t word, unsigned run)
{
    bool carried_in = run != 0;
    return count_bits(word & ~(word << 1 | (uint64_t)carried_in));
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

static inline void scan_chunk(WordScan *scan, uint64_t word)
{
    scan->count += starts_in_chunk(word, scan->run);
    settle_chunk(scan, word);
}

// The chunked scanners, one for each way of building the mask.
using MaskOf = uint64_t (*)(const unsigned char *);

template <MaskOf mask_of>
static void chunked_count(WordScan *scan, const unsigned char *bytes, size_t length)
{
    WordScan s = *scan;
    size_t i = 0;
    for (; i + CHUNK <= length; i += CHUNK)
        scan_chunk(&s, mask_of(bytes + i));
    for (; i < length; i++)
        scan_byte(&s, bytes[i]);
    *scan = s;
}

template <MaskOf mask_of>
static size_t chunked_skip(WordScan *scan, const unsigned char *bytes, size_t length,
                           int64_t target)
{
    WordScan s = *scan;
    size_t i = 0;
    while (i < length && words_ended(s) < target) {
        if (i + CHUNK <= length) {
            // Fewer words started than the target by the chunk's end: none
            // of them can be the target's last.
            WordScan ahead = s;
            scan_chunk(&ahead, mask_of(bytes + i));
            if (ahead.count < target) {
                s = ahead;
                i += CHUNK;
                continue;
            }
        }
        size_t end = i + CHUNK < length ? i + CHUNK : length;
        while (i < end)
            if (scan_byte(&s, bytes[i++]) && s.count >= target)
                break;
    }
    *scan = s;
    return i;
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
    for (; i < length; i++)
        scan_byte(&s, bytes[i]);
    *scan = s;
}
#endif

void scan_count(Scanner scanner, WordScan *scan, const unsigned char *bytes, size_t length)
{
    switch (scanner) {
    case Scanner::plain:
        return plain_count(scan, bytes, length);
    case Scanner::portable:
        return chunked_count<portable_mask>(scan, bytes, length);
    case Scanner::fast:
#if defined(__SSE2__)
        return vector_count(scan, bytes, length);
#else
        return chunked_count<vector_mask>(scan, bytes, length);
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
        return chunked_skip<portable_mask>(scan, bytes, length, target);
    case Scanner::fast:
        return chunked_skip<vector_mask>(scan, bytes, length, target);
    }
    return 0;
}
