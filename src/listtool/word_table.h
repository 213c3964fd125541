// The words an import may add, looked up by their bytes while the list is
// read: an open-addressing table of indexes, and before it a bit per hash
// in a table small enough to stay in the cache, so that most words of a
// large list cost one hash and one look at a bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WordTable {
    const std::vector<std::string> *words;
    // The word's hash in the high half, so that most strangers are told
    // apart without a look at the words; its index + 1 in the low half.
    // 0 is an empty slot.
    std::vector<uint64_t> slots;
    size_t mask;
    std::vector<uint64_t> bits;  // bit (hash >> 32) & bit_mask: a word may have it
    size_t bit_mask;
};

// A hash of the bytes that spreads even short words over all 64 bits.
uint64_t word_hash(const char *bytes, size_t length);

// Fills the table for words, which must stay as they are while it is used.
void word_table_build(WordTable *table, const std::vector<std::string> *words);

// The index of the word of length bytes, or -1 when it is none of them.
long word_table_find(const WordTable &table, const char *word, size_t length);
