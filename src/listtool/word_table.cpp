#include "word_table.h"

#include <cstring>

uint64_t word_hash(const char *bytes, size_t length)
{
    uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a
    for (size_t i = 0; i < length; i++)
        hash = (hash ^ (unsigned char)bytes[i]) * 0x100000001B3u;
    return hash ^ (hash >> 29);  // the low bits pick the slot
}

static uint64_t slot_entry(uint64_t hash, size_t index)
{
    return (hash & 0xFFFFFFFF00000000u) | (uint64_t)(index + 1);
}

static size_t bit_of(const WordTable &table, uint64_t hash)
{
    return (size_t)(hash >> 32) & table.bit_mask;
}

void word_table_build(WordTable *table, const std::vector<std::string> *words)
{
    size_t size = 16;
    while (size < 2 * words->size())
        size *= 2;
    table->words = words;
    table->slots.assign(size, 0);
    table->mask = size - 1;
    // At least eight bits a word: fewer than one stranger in eight gets
    // past them to the slots.
    size_t bit_count = size * 4;
    table->bits.assign(bit_count / 64, 0);
    table->bit_mask = bit_count - 1;
    for (size_t i = 0; i < words->size(); i++) {
        const std::string &word = (*words)[i];
        uint64_t hash = word_hash(word.data(), word.size());
        size_t slot = hash & table->mask;
        while (table->slots[slot] != 0)
            slot = (slot + 1) & table->mask;
        table->slots[slot] = slot_entry(hash, i);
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
    uint64_t high = hash & 0xFFFFFFFF00000000u;
    size_t slot = hash & table.mask;
    for (uint64_t entry; (entry = table.slots[slot]) != 0; slot = (slot + 1) & table.mask) {
        if ((entry & 0xFFFFFFFF00000000u) != high)
            continue;
        const std::string &candidate = (*table.words)[(uint32_t)entry - 1];
        if (candidate.size() == length && memcmp(candidate.data(), word, length) == 0)
            return (long)((uint32_t)entry - 1);
    }
    return -1;
}
