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

void word_table_build(WordTable *table, const std::vector<std::string> *words)
{
    size_t size = 16;
    while (size < 2 * words->size())
        size *= 2;
    table->words = words;
    table->slots.assign(size, 0);
    table->mask = size - 1;
    for (size_t i = 0; i < words->size(); i++) {
        const std::string &word = (*words)[i];
        uint64_t hash = word_hash(word.data(), word.size());
        size_t slot = hash & table->mask;
        while (table->slots[slot] != 0)
            slot = (slot + 1) & table->mask;
        table->slots[slot] = slot_entry(hash, i);
    }
}

long word_table_find(const WordTable &table, const char *word, size_t length)
{
    uint64_t hash = word_hash(word, length);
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
