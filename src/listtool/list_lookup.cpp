#include "list_lookup.h"

#include <bit>
#include <cstring>

#include "word_bytes.h"
#include "word_scan.h"
#include "wordlist.h"

// The words of 16 bytes or fewer found so far, by their first two pieces
// (a word holds no zero byte, so they tell its length too), in slots
// chosen by their hash: a list that holds a word of the table many times
// looks it up once or a few times.
static const size_t FOUND_SLOTS = 4096;
struct FoundShortWord {
    uint64_t first, second;
};

// A word's slot: its hash mixed once more, as the bits of the hashes of
// words alike but for a byte or two are alike in their own ways.
static size_t found_slot(uint64_t hash)
{
    static_assert(FOUND_SLOTS == 1 << 12);
    return (size_t)((hash * 0x9E3779B97F4A7C15u) >> 52);
}

// What the pass over the list holds from block to block.
struct ListPass {
    const WordTable *table;
    FoundVisitor found;
    void *context;
    uint64_t words;  // of the list, read so far
    FoundShortWord *found_before;
    WordSplit split;
};

// A word that got past the table's filter, the words-th of the list.
static void look_up_candidate(const ListPass *pass, const unsigned char *word, size_t length,
                              uint64_t hash, uint64_t first, uint64_t second, uint64_t words)
{
    FoundShortWord *before = length <= 16 ? &pass->found_before[found_slot(hash)] : nullptr;
    if (before && before->first == first && before->second == second)
        return;
    long i = word_table_find_hashed(*pass->table, (const char *)word, length, hash);
    if (i < 0)
        return;
    if (before)
        *before = {first, second};
    pass->found(pass->context, (uint32_t)i, words);
}

// The action split_block hands each word of a block to, holding what the
// pass over one block keeps in registers: the table's filter, and the
// count of the list's words.  MAY_HOLD_ZERO: a word may hold a zero byte,
// where the game's copy of it ends.
template <bool MAY_HOLD_ZERO>
struct CandidateMatch {
    const ListPass *pass;
    const uint64_t *filter;
    unsigned filter_shift;
    uint64_t words;

    void chunk(const unsigned char *, size_t)
    {
    }

    bool word(const unsigned char *word, size_t length, unsigned)
    {
        if (length >= WORD_SIZE)
            return true;  // no word
        words++;
        if (MAY_HOLD_ZERO)
            length = strnlen((const char *)word, length);
        uint64_t first, second;
        candidate_pieces(word, length, &first, &second);
        uint64_t hash = candidate_hash_first(length, first, second);
        if (length > 16) [[unlikely]]
            hash = candidate_hash_rest(word, length, hash);
        uint64_t bits = filter_bits(hash);
        if ((filter[hash >> filter_shift] & bits) == bits) [[unlikely]]
            look_up_candidate(pass, word, length, hash, first, second, words);
        return true;
    }
};

template <bool MAY_HOLD_ZERO>
static void match_block(ListPass *pass, const unsigned char *block, size_t length)
{
    CandidateMatch<MAY_HOLD_ZERO> match = {pass, pass->table->bits.data(),
                                           pass->table->bit_shift, pass->words};
    split_block(&pass->split, block, length, match);
    pass->words = match.words;
}

template <bool MAY_HOLD_ZERO>
static void match_last(ListPass *pass)
{
    CandidateMatch<MAY_HOLD_ZERO> match = {pass, pass->table->bits.data(),
                                           pass->table->bit_shift, pass->words};
    split_end(&pass->split, match);
    pass->words = match.words;
}

// A zero byte, where the game's copy of a word ends, is rare in a list: a
// block without one, nor in the word carried into it, is taken without a
// look for it in each word.
static bool zero_near(const ListPass &pass, const unsigned char *block, size_t length)
{
    const WordSplit &split = pass.split;
    size_t carried = split.length < WORD_SIZE ? split.length : 0;
    return memchr(block, 0, length) || memchr(split.first, 0, carried);
}

bool look_up_list_in_blocks(DicFile *file, size_t block_size, const WordTable &table,
                            FoundVisitor found, FoundEnough enough, void *context,
                            ListLookup *lookup)
{
    // The split reads up to a chunk past the block, and the hash of a word
    // 16 bytes from its start.
    static unsigned char block[READ_BLOCK_SIZE + CHUNK];
    static FoundShortWord found_before[FOUND_SLOTS];
    memset(found_before, 0, sizeof found_before);  // the empty word, which no table holds
    ListPass pass = {&table, found, context, 0, found_before, WordSplit()};
    *lookup = ListLookup();
    uint64_t offset = 0;
    bool read = true;
    for (;;) {
        size_t got;
        if (!dic_file_read_at(file, offset, (char *)block, block_size, &got)) {
            read = false;
            break;
        }
        size_t length = content_length(block, got);
        bool mark = length < got;
        bool zeros = zero_near(pass, block, length);
        if (zeros) [[unlikely]]
            match_block<true>(&pass, block, length);
        else
            match_block<false>(&pass, block, length);
        if (got == 0 || mark) {
            if (zeros)
                match_last<true>(&pass);
            else
                match_last<false>(&pass);
            lookup->whole = true;
            lookup->content_end = offset + length;
            lookup->mark = mark;
            break;
        }
        offset += got;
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
