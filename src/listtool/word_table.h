// Words by their hashes: the check's hash of a word, and the import's
// table of the words it may add, looked up by their bytes while a list is
// read.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "wordlist.h"

// A hash of the bytes that spreads even short words over all 64 bits.
uint64_t word_hash(const char *bytes, size_t length);

// The words an import may add, each once, in the order they came: each
// word's line (its bytes and CR LF) follows the one before, so that the
// lines are ready to be written.  Looked up by their bytes through a hash
// table of their indexes, and before it a filter that keeps three bits of
// one 64-bit word for each, so that most words of a large list cost a hash
// of three multiplications side by side and one look at the filter.
struct WordTable {
    std::vector<char> lines;
    std::vector<uint32_t> starts;  // each word's line; one more: where the next would go
    std::vector<uint32_t> slots;  // a word's index and bits of its hash; 0: empty
    // Words of filter bits, indexed by hash >> bit_shift: each word of the
    // table has its three bits in one of them.
    std::vector<uint64_t> bits;
    unsigned bit_shift = 0;
};

// A word's hash as the table takes it, from the word's bytes in pieces of
// eight, zero after its end, and at least two of them: each piece is mixed
// in with a multiplication, the length too, so that a word and the same
// bytes with zero bytes after them differ.  The first two pieces and the
// length are mixed side by side, the other pieces one after the other.
// Not word_hash, which gathers a word's last bytes one at a time and mixes
// every piece after the one before, a chain the pass waits on (bench/README.md
// has what it cost).  The length has a product of its own: put into the first
// piece's bytes, it made 03 and 00 00 one hash.  The lowest bits of a word
// of eight bytes or fewer depend on its first bytes only: the filter takes
// upper ones, the table mixes them first.
inline uint64_t candidate_hash_first(size_t length, uint64_t first, uint64_t second)
{
    return (first * 0xFF51AFD7ED558CCDu) ^ (second * 0xC4CEB9FE1A85EC53u) ^
           (length * 0xD6E8FEB86659FD93u);
}

inline uint64_t candidate_hash_step(uint64_t hash, uint64_t piece)
{
    hash = (hash ^ piece) * 0xFF51AFD7ED558CCDu;
    return hash ^ (hash >> 32);
}

// The bytes of an 8-byte piece that the first count bytes fill (0 to 8),
// whichever way round the machine stores numbers.
constexpr uint64_t piece_mask(size_t count)
{
    if (count >= 8)
        return ~0ull;
    if (count == 0)
        return 0;
    if constexpr (std::endian::native == std::endian::little)
        return ~0ull >> (64 - 8 * count);
    else
        return ~0ull << (64 - 8 * count);
}

struct PieceMasks {
    uint64_t first, second;
};

// The masks of a word's first two pieces, by its length.
constexpr std::array<PieceMasks, WORD_SIZE> make_piece_masks()
{
    std::array<PieceMasks, WORD_SIZE> masks = {};
    for (size_t length = 0; length < WORD_SIZE; length++)
        masks[length] = {piece_mask(length), piece_mask(length < 8 ? 0 : length - 8)};
    return masks;
}
inline constexpr std::array<PieceMasks, WORD_SIZE> PIECE_MASKS = make_piece_masks();

inline uint64_t load_piece(const unsigned char *bytes)
{
    uint64_t piece;
    memcpy(&piece, bytes, sizeof piece);
    return piece;
}

// The first two pieces of the word of length bytes (at most WORD_SIZE - 1)
// at bytes, which must be followed by at least 16 more bytes that can be
// read: whole pieces of eight are read, and the bytes past the word masked
// off, so that a word of 16 bytes or fewer takes no branch.
inline void candidate_pieces(const unsigned char *bytes, size_t length, uint64_t *first,
                             uint64_t *second)
{
    const PieceMasks &masks = PIECE_MASKS[length];
    *first = load_piece(bytes) & masks.first;
    *second = load_piece(bytes + 8) & masks.second;
}

// The hash of that word, its first two pieces mixed in already.
inline uint64_t candidate_hash_rest(const unsigned char *bytes, size_t length, uint64_t hash)
{
    for (size_t at = 16; at < length; at += 8)
        hash = candidate_hash_step(hash, load_piece(bytes + at) & piece_mask(length - at));
    return hash;
}

inline uint64_t candidate_hash_padded(const unsigned char *bytes, size_t length)
{
    uint64_t first, second;
    candidate_pieces(bytes, length, &first, &second);
    return candidate_hash_rest(bytes, length, candidate_hash_first(length, first, second));
}

// The same hash of a word (at most WORD_SIZE - 1 bytes) with nothing
// readable past it.
uint64_t candidate_hash(const char *word, size_t length);

// The most words a table holds.
constexpr size_t WORD_TABLE_MOST = 1 << 19;

// Empties the table; a table is used after this only.
void word_table_clear(WordTable *table);

// Makes room for count words at once, so that adding them copies nothing
// again: room that is not filled takes no memory from the system yet.
void word_table_reserve(WordTable *table, size_t count);

// The number of words in the table.
inline size_t word_table_size(const WordTable &table)
{
    return table.starts.size() - 1;
}

// Adds the word (1 to WORD_SIZE - 1 bytes, no CR or LF) unless the table
// holds it already, and returns its index.  *added tells which.  The table
// must hold fewer than WORD_TABLE_MOST words.
uint32_t word_table_add(WordTable *table, const char *word, size_t length, bool *added);

// Three bits of 64 for each of 1024 hashes: a word has the bits of ten
// bits of its hash, from bit 32 on, in the word of bits its upper ones
// choose.
constexpr std::array<uint64_t, 1024> make_filter_patterns()
{
    std::array<uint64_t, 1024> patterns = {};
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (uint64_t &pattern : patterns) {
        for (int bit = 0; bit < 3; bit++) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            pattern |= 1ull << (state >> 58);
        }
    }
    return patterns;
}
inline constexpr std::array<uint64_t, 1024> FILTER_PATTERNS = make_filter_patterns();

inline uint64_t filter_bits(uint64_t hash)
{
    return FILTER_PATTERNS[(hash >> 32) & 1023];
}

// The index of the word of length bytes and this hash, or -1 when it is
// none of the table's.
long word_table_find_hashed(const WordTable &table, const char *word, size_t length,
                            uint64_t hash);

// The word of index i, and its line: the word and CR LF.
inline const char *word_table_word(const WordTable &table, size_t i)
{
    return table.lines.data() + table.starts[i];
}

inline size_t word_table_line_length(const WordTable &table, size_t i)
{
    return table.starts[i + 1] - table.starts[i];
}
