// Words looked up by their bytes while a list is read, through one kind of
// table: open addressing over the words' 64-bit hashes, each use keeping
// what it needs of a slot beside it, indexed by the slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A hash of the bytes that spreads even short words over all 64 bits.
uint64_t word_hash(const char *bytes, size_t length);

struct HashTable {
    std::vector<uint64_t> hashes;  // 0 is an empty slot: a hash of 0 is kept as 1
    size_t mask = 0;
};

// Empties the table and gives it room for count hashes, at most half full
// so that a look costs one probe or two.
void hash_table_init(HashTable *table, size_t count);

// The hash as a slot keeps it.
inline uint64_t hash_table_key(uint64_t hash)
{
    return hash ? hash : 1;
}

// The first slot to look at for hash, and the one after slot.
size_t hash_table_start(const HashTable &table, uint64_t hash);

inline size_t hash_table_next(const HashTable &table, size_t slot)
{
    return (slot + 1) & table.mask;
}

// The slot that holds hash, or the empty slot where it would go.
size_t hash_table_find(const HashTable &table, uint64_t hash);

// The words an import may add: a hash table of their indexes, and before
// it a bit per hash in a table small enough to stay in the cache, so that
// most words of a large list cost one hash and one look at a bit.
struct WordTable {
    const std::vector<std::string> *words;
    HashTable slots;
    std::vector<uint32_t> index;  // the word in each used slot
    std::vector<uint64_t> bits;   // bit (hash >> 32) & bit_mask: a word may have it
    size_t bit_mask;
};

// Fills the table for words, which must stay as they are while it is used.
void word_table_build(WordTable *table, const std::vector<std::string> *words);

// The index of the word of length bytes, or -1 when it is none of them.
long word_table_find(const WordTable &table, const char *word, size_t length);
