#include "word_table.h"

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

void hash_table_init(HashTable *table, size_t count)
{
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    table->hashes.assign(size, 0);
    table->mask = size - 1;
}

size_t hash_table_start(const HashTable &table, uint64_t hash)
{
    return (size_t)((hash * 0x9E3779B97F4A7C15u) >> 32) & table.mask;
}

size_t hash_table_find(const HashTable &table, uint64_t hash)
{
    uint64_t key = hash_table_key(hash);
    size_t slot = hash_table_start(table, hash);
    while (table.hashes[slot] != 0 && table.hashes[slot] != key)
        slot = hash_table_next(table, slot);
    return slot;
}

static size_t bit_of(const WordTable &table, uint64_t hash)
{
    return (size_t)(hash >> 32) & table.bit_mask;
}

void word_table_build(WordTable *table, const std::vector<std::string> *words)
{
    table->words = words;
    hash_table_init(&table->slots, words->size());
    table->index.assign(table->slots.hashes.size(), 0);
    // At least eight bits a word: fewer than one stranger in eight gets
    // past them to the slots.
    size_t bit_count = table->slots.hashes.size() * 4;
    table->bits.assign(bit_count / 64, 0);
    table->bit_mask = bit_count - 1;
    for (size_t i = 0; i < words->size(); i++) {
        const std::string &word = (*words)[i];
        uint64_t hash = word_hash(word.data(), word.size());
        // Two words of one hash each get a slot.
        size_t slot = hash_table_start(table->slots, hash);
        while (table->slots.hashes[slot] != 0)
            slot = hash_table_next(table->slots, slot);
        table->slots.hashes[slot] = hash_table_key(hash);
        table->index[slot] = (uint32_t)i;
        size_t bit = bit_of(*table, hash);
        table->bits[bit / 64] |= (uint64_t)1 << (bit % 64);
    }
}

long word_table_find(const WordTable &table, const char *word, size_t length)
{
    uint64_t hash = word_hash(word, length);
    size_t bit = bit_of(table, hash);
    if (!((table.bits[bit / 64] >> (bit % 64)) & 1))
        return -1;
    const HashTable &slots = table.slots;
    uint64_t key = hash_table_key(hash);
    for (size_t slot = hash_table_start(slots, hash); slots.hashes[slot] != 0;
         slot = hash_table_next(slots, slot)) {
        if (slots.hashes[slot] != key)
            continue;
        const std::string &candidate = (*table.words)[table.index[slot]];
        if (candidate.size() == length && memcmp(candidate.data(), word, length) == 0)
            return (long)table.index[slot];
    }
    return -1;
}
