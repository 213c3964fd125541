// The words of a list that share a hash, found in 8 bytes a word.
//
// Each word is kept as one key: the top bits of its hash above the bits of
// its offset in the file.  Keys go to buckets by their first bits as they
// come, in chunks of one pool, so each bucket holds its words in the
// file's order and is small enough to be looked through in the cache.  No
// sort of all the keys: on the machines measured, any pass that moves them
// about at random costs many times a read of the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SharedHashes {
    unsigned offset_bits;  // below the hash in a key
    unsigned bucket_shift;  // a key's bucket: key >> bucket_shift
    std::vector<uint64_t> pool;  // chunks of CHUNK_KEYS keys
    std::vector<uint32_t> next_chunk;  // of each chunk in its bucket
    std::vector<uint32_t> first_chunk, last_chunk;  // of each bucket
    std::vector<uint32_t> last_fill;  // keys in each bucket's last chunk
    uint64_t keys = 0;
};

// A later word whose hash part is that of an earlier one: their offsets,
// and the part.
struct SharedPair {
    uint64_t first;
    uint64_t later;
    uint64_t part;
};

// Makes room for the words of a file of size bytes.  Offsets up to twice
// the size fit, for a file that grows while it is read.
void shared_hashes_init(SharedHashes *hashes, uint64_t size);

// Keeps a word; false when its offset does not fit.
bool shared_hashes_add(SharedHashes *hashes, uint64_t hash, uint64_t offset);

// The hash part a key keeps of a hash: what two words must share to be paired.
uint64_t shared_hashes_part(const SharedHashes &hashes, uint64_t hash);

// Pairs each word with the first earlier word of its hash part, bucket by
// bucket, and gives the keys' memory back.  More than limit pairs: gives
// instead each hash part that came more than once, once, in parts, and
// returns false.
bool shared_hashes_pairs(SharedHashes *hashes, std::vector<SharedPair> *pairs,
                         std::vector<uint64_t> *parts, size_t limit);
