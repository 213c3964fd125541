#include "list_lookup.h"

#include <bit>
#include <cstring>

#include "word_scan.h"
#include "wordlist.h"

static const size_t CHUNK = 64;

// The block sits between room for the first bytes of a word that the block
// before ended in, and padding read by its last chunk and by the 16-byte
// reads of words that end near its end.
static const size_t BEFORE = 64;
static const size_t AFTER = CHUNK;
static_assert(BEFORE >= WORD_SIZE);

// The words of 16 bytes or fewer found so far, by their first two pieces
// (a word holds no zero byte, so they tell its length too), in slots
// chosen by their hash: a list that holds a word of the table many times
// looks it up once or a few times.
static const size_t SEEN_SLOTS = 4096;
struct Seen {
    uint64_t first, second;
};

// A word's slot: its hash mixed once more, as the bits of the hashes of
// words alike but for a byte or two are alike in their own ways.
static size_t seen_slot(uint64_t hash)
{
    static_assert(SEEN_SLOTS == 1 << 12);
    return (size_t)((hash * 0x9E3779B97F4A7C15u) >> 52);
}

struct Pass {
    const WordTable *table;
    FoundVisitor found;
    void *context;
    uint64_t words;
    Seen *seen;
};

// A word that got past the table's filter, the words-th of the list.
static void look_further(const Pass *pass, const unsigned char *word, size_t length,
                         uint64_t hash, uint64_t first, uint64_t second, uint64_t words)
{
    Seen *seen = length <= 16 ? &pass->seen[seen_slot(hash)] : nullptr;
    if (seen && seen->first == first && seen->second == second)
        return;  // found before
    long i = word_table_find_hashed(*pass->table, (const char *)word, length, hash);
    if (i < 0)
        return;
    if (seen)
        *seen = {first, second};
    pass->found(pass->context, (uint32_t)i, words);
}

// What the pass over one block keeps in registers: the table's filter,
// and the count of the list's words.
struct Taker {
    const Pass *pass;
    const uint64_t *bits;
    unsigned bit_shift;
    uint64_t words;
};

// A word of the list, length bytes at word; zero_near: it may hold a zero
// byte, where the game's copy of it ends.
static inline void take_word(Taker *taker, const unsigned char *word, size_t length,
                             bool zero_near)
{
    if (length >= WORD_SIZE)
        return;  // no word
    taker->words++;
    if (zero_near)
        length = strnlen((const char *)word, length);
    uint64_t first, second;
    candidate_pieces(word, length, &first, &second);
    uint64_t hash = candidate_hash_first(length, first, second);
    if (length > 16) [[unlikely]]
        hash = candidate_hash_rest(word, length, hash);
    uint64_t bits = filter_bits(hash);
    if ((taker->bits[hash >> taker->bit_shift] & bits) == bits) [[unlikely]]
        look_further(taker->pass, word, length, hash, first, second, taker->words);
}

// The words that end in the chunk at base: the first one, when *inside,
// began at *start; a word begun and not ended leaves its start there.
static inline void take_chunk(Taker *taker, const unsigned char *buffer, size_t base,
                              uint64_t word, uint64_t valid, bool zero_near, bool *inside,
                              size_t *start)
{
    uint64_t before = word << 1 | (*inside ? 1 : 0);
    uint64_t starts = word & ~before;
    uint64_t ends = ~word & before & valid;
    if (*inside && ends) {
        size_t end_at = base + (size_t)std::countr_zero(ends);
        ends &= ends - 1;
        take_word(taker, buffer + *start, end_at - *start, zero_near);
    }
    for (; ends; ends &= ends - 1, starts &= starts - 1) {
        size_t start_at = base + (size_t)std::countr_zero(starts);
        size_t end_at = base + (size_t)std::countr_zero(ends);
        take_word(taker, buffer + start_at, end_at - start_at, zero_near);
    }
    if (starts)
        *start = base + (size_t)std::countr_zero(starts);
}

// Takes the words of buffer[from, end); *in_word tells that a word began
// before from, at *word_start, and is still going on.  The bytes after end
// become spaces.
static void take_words(Pass *pass, unsigned char *buffer, size_t from, size_t end,
                       bool *in_word, size_t *word_start)
{
    memset(buffer + end, ' ', AFTER);
    Taker taker = {pass, pass->table->bits.data(), pass->table->bit_shift, pass->words};
    bool inside = *in_word;
    size_t start = *word_start;
    // A zero byte, where the game's copy of a word ends, is rare in a list:
    // a block without one is taken without a look for it in each word.
    bool zeros = memchr(buffer + from, 0, end - from) != nullptr;
    for (size_t base = from; base < end; base += CHUNK) {
        const unsigned char *chunk = buffer + base;
        size_t size = end - base < CHUNK ? end - base : CHUNK;
        uint64_t valid = size == CHUNK ? ~0ull : ~0ull >> (CHUNK - size);
        uint64_t word = word_byte_mask_vector(chunk) & valid;
        if (zeros) [[unlikely]]
            take_chunk(&taker, buffer, base, word, valid, true, &inside, &start);
        else
            take_chunk(&taker, buffer, base, word, valid, false, &inside, &start);
        inside = (word >> (size - 1)) & 1;
    }
    pass->words = taker.words;
    *in_word = inside;
    *word_start = start;
}

// A word at the end of the content or of a block, where the list may hold
// a zero byte.
static void take_last(Pass *pass, const unsigned char *word, size_t length)
{
    Taker taker = {pass, pass->table->bits.data(), pass->table->bit_shift, pass->words};
    take_word(&taker, word, length, true);
    pass->words = taker.words;
}

bool look_up_list_in_blocks(DicFile *file, size_t block_size, const WordTable &table,
                            FoundVisitor found, FoundEnough enough, void *context,
                            ListLookup *lookup)
{
    static unsigned char buffer[BEFORE + READ_BLOCK_SIZE + AFTER];
    static Seen seen[SEEN_SLOTS];
    memset(seen, 0, sizeof seen);  // the empty word, which no table holds
    Pass pass = {&table, found, context, 0, seen};
    *lookup = ListLookup();
    uint64_t offset = 0;
    // The word the last block ended in: its bytes, before the block, when
    // it is short enough to be one so far.
    size_t carried = 0;
    bool too_long = false;
    bool read = true;
    for (;;) {
        size_t got;
        if (!dic_file_read_at(file, offset, (char *)buffer + BEFORE, block_size, &got)) {
            read = false;
            break;
        }
        if (got == 0) {
            if (carried > 0)
                take_last(&pass, buffer + BEFORE - carried, carried);
            lookup->whole = true;
            lookup->content_end = offset;
            break;
        }
        const void *mark = memchr(buffer + BEFORE, END_OF_CONTENT, got);
        size_t end = mark ? (size_t)((const unsigned char *)mark - buffer) : BEFORE + got;
        bool in_word = too_long;
        size_t word_start = BEFORE - WORD_SIZE;  // a word begun too long stays so
        take_words(&pass, buffer, BEFORE - carried, end, &in_word, &word_start);
        if (mark) {
            if (in_word)
                take_last(&pass, buffer + word_start, end - word_start);
            lookup->whole = true;
            lookup->content_end = offset + (end - BEFORE);
            lookup->mark = true;
            break;
        }
        offset += got;
        carried = 0;
        too_long = in_word && end - word_start >= WORD_SIZE;
        if (in_word && !too_long) {
            carried = end - word_start;
            memmove(buffer + BEFORE - carried, buffer + word_start, carried);
        }
        if (enough && enough(context))
            break;
    }
    lookup->words = pass.words;
    return read;
}

bool look_up_list(DicFile *file, const WordTable &table, FoundVisitor found, FoundEnough enough,
                  void *context, ListLookup *lookup)
{
    return look_up_list_in_blocks(file, READ_BLOCK_SIZE, table, found, enough, context, lookup);
}
