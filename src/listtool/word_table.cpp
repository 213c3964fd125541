#include "word_table.h"

#include <bit>
#include <cstring>

uint64_t word_hash(const char *bytes, size_t length)
{
    // Eight bytes at a time, each mixed in with a multiplication, then the
    // length, so that trailing zero bytes still make another word.  Mixed
    // in first, the length met the bytes of the first piece: 03 and 00 00
    // were one hash.
    uint64_t hash = 0x9E3779B97F4A7C15u;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t piece;
        memcpy(&piece, bytes + i, 8);
        hash = (hash ^ piece) * 0xFF51AFD7ED558CCDu;
        hash ^= hash >> 32;
    }
    if (i < length) {
        // The last bytes, the first of them lowest, gathered in a register:
        // a copy of unknown length would be a call, and bytes stored one by
        // one and read as eight stall the read.
        uint64_t piece = 0;
        for (size_t k = 0; i + k < length; k++)
            piece |= (uint64_t)(unsigned char)bytes[i + k] << (8 * k);
        hash = (hash ^ piece) * 0xFF51AFD7ED558CCDu;
        hash ^= hash >> 32;
    }
    hash = (hash ^ length) * 0xFF51AFD7ED558CCDu;
    // Every bit of the input reaches every bit of the hash.
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53u;
    return hash ^ (hash >> 33);
}

uint64_t candidate_hash(const char *word, size_t length)
{
    unsigned char padded[WORD_SIZE + 16] = {};
    memcpy(padded, word, length);
    return candidate_hash_padded(padded, length);
}

// A slot holds a word's index + 1 in its lower INDEX_BITS bits, and above
// them bits of its hash that the filter does not use; 0 is an empty slot.
static const unsigned INDEX_BITS = 20;
static const uint32_t INDEX_MASK = (1u << INDEX_BITS) - 1;
static_assert(WORD_TABLE_MOST < INDEX_MASK);

static uint32_t slot_key(uint64_t mixed)
{
    return (uint32_t)(mixed >> 32) & ~INDEX_MASK;
}

// The slot's half of a hash: the bits the filter does not use, mixed.
static uint64_t slot_hash(uint64_t hash)
{
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53u;
    return hash ^ (hash >> 33);
}

static bool same_word(const WordTable &table, size_t i, const char *word, size_t length)
{
    return word_table_line_length(table, i) == length + 2 &&
           memcmp(word_table_word(table, i), word, length) == 0;
}

// Where the word of this hash is, or the empty slot where it would go.
static size_t find_slot(const WordTable &table, const char *word, size_t length, uint64_t hash)
{
    uint64_t mixed = slot_hash(hash);
    uint32_t key = slot_key(mixed);
    size_t mask = table.slots.size() - 1;
    for (size_t slot = mixed & mask;; slot = (slot + 1) & mask) {
        uint32_t held = table.slots[slot];
        if (held == 0)
            return slot;
        if ((held & ~INDEX_MASK) == key && same_word(table, (held & INDEX_MASK) - 1, word, length))
            return slot;
    }
}

// The index of a word of filter bits stays above the bits that choose the
// pattern: the slots are at most twice the words.
static_assert(64 - std::countr_zero(WORD_TABLE_MOST) >= 42);

static void set_bits(WordTable *table, uint64_t hash)
{
    table->bits[hash >> table->bit_shift] |= filter_bits(hash);
}

// Gives the slots room for size slots, and the filter bits to match, and
// puts the words back.
static void make_room(WordTable *table, size_t size)
{
    table->slots.assign(size, 0);
    // 32 bits a slot, over 40 a word: about one stranger in 500 gets past
    // them to the slots.
    size_t bit_words = size / 2;
    table->bits.assign(bit_words, 0);
    table->bit_shift = 64 - (unsigned)std::countr_zero(bit_words);
    for (size_t i = 0; i < word_table_size(*table); i++) {
        const char *word = word_table_word(*table, i);
        size_t length = word_table_line_length(*table, i) - 2;
        uint64_t hash = candidate_hash(word, length);
        table->slots[find_slot(*table, word, length, hash)] =
            slot_key(slot_hash(hash)) | (uint32_t)(i + 1);
        set_bits(table, hash);
    }
}

void word_table_clear(WordTable *table)
{
    table->lines.clear();
    table->starts.assign(1, 0);
    make_room(table, 16);
}

void word_table_reserve(WordTable *table, size_t count)
{
    table->lines.reserve(count * (WORD_SIZE + 1));
    table->starts.reserve(count + 1);
}

uint32_t word_table_add(WordTable *table, const char *word, size_t length, bool *added)
{
    uint64_t hash = candidate_hash(word, length);
    size_t slot = find_slot(*table, word, length, hash);
    *added = table->slots[slot] == 0;
    if (!*added)
        return (table->slots[slot] & INDEX_MASK) - 1;
    uint32_t index = (uint32_t)word_table_size(*table);
    table->lines.insert(table->lines.end(), word, word + length);
    table->lines.push_back('\r');
    table->lines.push_back('\n');
    table->starts.push_back((uint32_t)table->lines.size());
    // At most three slots in four used: a look still ends within a probe
    // or two.
    if (4 * (size_t)(index + 1) > 3 * table->slots.size()) {
        make_room(table, 2 * table->slots.size());  // the new word with the others
    } else {
        table->slots[slot] = slot_key(slot_hash(hash)) | (index + 1);
        set_bits(table, hash);
    }
    return index;
}

long word_table_find_hashed(const WordTable &table, const char *word, size_t length,
                            uint64_t hash)
{
    uint32_t held = table.slots[find_slot(table, word, length, hash)];
    return held == 0 ? -1 : (long)(held & INDEX_MASK) - 1;
}
