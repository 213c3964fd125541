#include "word_find.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "word_bytes.h"
#include "wordlist.h"

// A word of the list is compared as a string: bytes after a zero byte in
// it do not count, but they still make it longer.
static const size_t LONGEST = WORD_SIZE - 1;

// What one search knows between two blocks.
struct Search {
    const unsigned char *word;
    size_t length;
    const unsigned char *bytes;  // carried bytes, then the new block
    const unsigned char *before; // before[p] is the byte before bytes[p]
    size_t len;
    bool last;                   // no content follows the bytes
};

// Whether a word of the list that equals the word starts at p.  At the
// start of the file the byte before is white space.
static bool whole_word_at(const Search &s, size_t p)
{
    if (!is_word_space(s.before[p]))
        return false;
    if (memcmp(s.bytes + p, s.word, s.length) != 0)
        return false;
    size_t after = p + s.length;
    if (after == s.len || is_word_space(s.bytes[after]))
        return s.length > 0;  // an empty run is no word
    if (s.bytes[after] != '\0')
        return false;
    // The word goes on after a zero byte: it counts while it fits.
    for (size_t i = after; i <= p + LONGEST; i++)
        if (i == s.len || is_word_space(s.bytes[i]))
            return true;
    return false;
}

// Tries the places p from 'from' up to, not including, 'to'.  Every place
// before 'to' has the word's bytes within the bytes, and the longest word
// that starts there ends within them or at the content's end.
static bool scan_places(const Search &s, size_t from, size_t to)
{
    if (s.length == 0) {
        // Only a word that starts with a zero byte reads as empty.
        for (size_t p = from; p < to; p++) {
            const void *zero = memchr(s.bytes + p, 0, to - p);
            if (!zero)
                return false;
            p = (size_t)((const unsigned char *)zero - s.bytes);
            if (whole_word_at(s, p))
                return true;
        }
        return false;
    }
    const unsigned char first = s.word[0];
    const unsigned char final = s.word[s.length - 1];
    size_t p = from;
#if defined(__SSE2__)
    // 32 places at a time: those whose first and last byte agree with
    // the word's are compared whole.
    const __m128i first_v = _mm_set1_epi8((char)first);
    const __m128i final_v = _mm_set1_epi8((char)final);
    for (; p + 32 <= to; p += 32) {
        const unsigned char *at = s.bytes + p;
        __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 16));
        __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + s.length - 1));
        __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + s.length + 15));
        __m128i h0 = _mm_and_si128(_mm_cmpeq_epi8(a0, first_v), _mm_cmpeq_epi8(b0, final_v));
        __m128i h1 = _mm_and_si128(_mm_cmpeq_epi8(a1, first_v), _mm_cmpeq_epi8(b1, final_v));
        if (_mm_movemask_epi8(_mm_or_si128(h0, h1)) == 0)
            continue;
        uint32_t hits = (uint32_t)_mm_movemask_epi8(h0) | (uint32_t)_mm_movemask_epi8(h1) << 16;
        while (hits) {
            size_t at = p + (size_t)__builtin_ctz(hits);
            if (whole_word_at(s, at))
                return true;
            hits &= hits - 1;
        }
    }
#endif
    while (p < to) {
        const void *hit = memchr(s.bytes + p, first, to - p);
        if (!hit)
            return false;
        p = (size_t)((const unsigned char *)hit - s.bytes);
        if (s.bytes[p + s.length - 1] == final && whole_word_at(s, p))
            return true;
        p++;
    }
    return false;
}

static bool searchable(const char *word, size_t length)
{
    if (length > LONGEST)
        return false;
    for (size_t i = 0; i < length; i++) {
        if (is_word_break((unsigned char)word[i]))
            return false;
    }
    return true;
}

Lookup find_word_in_blocks(DicFile *file, const char *word, size_t block_size, LookupEnd *end)
{
    // One byte before the bytes stands for the start of the file; LONGEST
    // + 1 bytes carried over from one block to the next keep every place
    // whose word could reach past a block's end for the next round.
    const size_t CARRY = LONGEST + 1;
    unsigned char buf[1 + CARRY + READ_BLOCK_SIZE + 16];
    if (block_size == 0 || block_size > READ_BLOCK_SIZE)
        block_size = READ_BLOCK_SIZE;
    size_t length = strlen(word);
    bool can_match = searchable(word, length);

    Search s;
    s.word = (const unsigned char *)word;
    s.length = length;
    s.bytes = buf + 1;
    s.before = buf;
    buf[0] = ' ';
    size_t carried = 0;
    uint64_t offset = 0;
    for (;;) {
        unsigned char *block = buf + 1 + carried;
        size_t got;
        if (!dic_file_read_at(file, offset, (char *)block, block_size, &got))
            return Lookup::unreadable;
        size_t kept = content_length(block, got);
        bool mark = kept < got;
        s.len = carried + kept;
        s.last = mark || got == 0;
        memset(buf + 1 + s.len, ' ', 16);  // white space past the end, never a word byte

        // The places that are done with this block: at the content's end,
        // every one where the word fits.
        size_t to;
        if (s.last)
            to = s.len >= length ? s.len - length + 1 : 0;
        else
            to = s.len > LONGEST ? s.len - LONGEST : 0;
        if (can_match && scan_places(s, 0, to))
            return Lookup::present;
        if (s.last) {
            end->content_end = offset + kept;
            end->mark = mark;
            return Lookup::absent;
        }
        offset += got;
        // The places from 'to' on wait for the next block, with the byte
        // before them.
        memmove(buf, buf + to, s.len - to + 1);
        carried = s.len - to;
    }
}

Lookup find_word(DicFile *file, const char *word, LookupEnd *end)
{
    return find_word_in_blocks(file, word, READ_BLOCK_SIZE, end);
}

bool find_content_end(DicFile *file, LookupEnd *end)
{
    // A word with white space in it is in no list: only the end is sought.
    return find_word(file, " ", end) == Lookup::absent;
}
