#include "word_scan.h"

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

uint64_t word_byte_mask_portable(const unsigned char *bytes)
{
    uint64_t spaces = 0;
    for (unsigned i = 0; i < CHUNK / 8; i++)
        spaces |= (uint64_t)space_bits_of_8(load_little_endian(bytes + 8 * i)) << (8 * i);
    return ~spaces;
}

uint64_t word_byte_mask_vector(const unsigned char *bytes)
{
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i cr_less_tab = _mm_set1_epi8('\r' - '\t');
    const __m128i blank = _mm_set1_epi8(' ');
    uint64_t spaces = 0;
    for (unsigned i = 0; i < CHUNK / 16; i++) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + 16 * i));
        // Tab to carriage return: x - tab, as unsigned, is at most cr - tab.
        __m128i t = _mm_sub_epi8(x, tab);
        __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(t, cr_less_tab), t);
        __m128i space = _mm_or_si128(control, _mm_cmpeq_epi8(x, blank));
        spaces |= (uint64_t)(uint16_t)_mm_movemask_epi8(space) << (16 * i);
    }
    return ~spaces;
#else
    return word_byte_mask_portable(bytes);
#endif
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

// 64 bytes at once, given as the mask of their word bytes.
static inline void scan_chunk(WordScan *scan, uint64_t word)
{
    if (word == ~0ull) {
        if (scan->run == 0)
            scan->count++;
        if (scan->run < TOO_LONG) {
            scan->run = TOO_LONG;
            scan->count--;
        }
        return;
    }
    bool carried_in = scan->run != 0;
    uint64_t starts = word & ~(word << 1 | (uint64_t)carried_in);
    scan->count += std::popcount(starts);

    unsigned first = (unsigned)std::countr_zero(~word);  // word bytes before the first space
    if (carried_in && scan->run < TOO_LONG && scan->run + first >= TOO_LONG)
        scan->count--;

    const uint64_t middle = ((1ull << (TOO_LONG - FIRST_COVERED)) - 1) << FIRST_COVERED;
    if ((word & middle) == middle && long_word_in_middle(word, carried_in))
        scan->count--;

    unsigned last = (unsigned)std::countl_zero(~word);  // word bytes after the last space
    scan->run = last < TOO_LONG ? last : TOO_LONG;
}

static void fast_count(WordScan *scan, const unsigned char *bytes, size_t length)
{
    WordScan s = *scan;
    size_t i = 0;
    for (; i + CHUNK <= length; i += CHUNK)
        scan_chunk(&s, word_byte_mask_vector(bytes + i));
    for (; i < length; i++)
        scan_byte(&s, bytes[i]);
    *scan = s;
}

static size_t fast_skip(WordScan *scan, const unsigned char *bytes, size_t length, int64_t target)
{
    WordScan s = *scan;
    size_t i = 0;
    while (i < length && words_ended(s) < target) {
        if (i + CHUNK <= length) {
            // Fewer words started than the target by the chunk's end: none
            // of them can be the target's last.
            WordScan ahead = s;
            scan_chunk(&ahead, word_byte_mask_vector(bytes + i));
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

void scan_count(Scanner scanner, WordScan *scan, const unsigned char *bytes, size_t length)
{
    if (scanner == Scanner::fast)
        fast_count(scan, bytes, length);
    else
        plain_count(scan, bytes, length);
}

size_t scan_skip(Scanner scanner, WordScan *scan, const unsigned char *bytes, size_t length,
                 int64_t target)
{
    if (scanner == Scanner::fast)
        return fast_skip(scan, bytes, length, target);
    return plain_skip(scan, bytes, length, target);
}
