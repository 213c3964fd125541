// The hashes of a list's words that came more than once, found in 7 bytes
// a word.
//
// Hashes go to buckets by their first bits as they come, in chunks of one
// pool, so that each bucket is small enough to be looked through in the
// cache; a bucket keeps the low 56 bits of each.  No sort of all the
// hashes: on the machines measured, a pass that moves them about at random
// costs many times a read of the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SharedHashes {
    unsigned char *pool = nullptr;  // chunks of CHUNK_KEYS keys
    size_t capacity = 0;       // hashes the pool can hold
    size_t used = 0;           // in chunks handed out
    size_t prepared = 0;       // made ready ahead
    unsigned bucket_shift = 64;  // a hash's bucket: hash >> bucket_shift
    std::vector<uint32_t> next_chunk;  // of each chunk in its bucket
    std::vector<uint32_t> first_chunk, last_chunk;  // of each bucket
    std::vector<uint32_t> last_fill;  // hashes in each bucket's last chunk
    std::vector<uint64_t> staged;      // a line of each bucket's next hashes
    std::vector<uint8_t> staged_fill;
    bool cut = false;        // the pool is smaller than the file's words may need
    bool no_memory = false;  // the system gave no more: an add failed for it
};

// What is kept of a word's hash, its key: the low 56 bits, the lowest of
// them always set and never alone, so that a key with its lowest bit
// cleared is never 0; and the first bits as far as they choose the bucket.
uint64_t shared_hashes_key(const SharedHashes &hashes, uint64_t hash);

// Makes room for the words of a file of size bytes, or as much of it as
// the system gives.  False when it gives none.
bool shared_hashes_init(SharedHashes *hashes, uint64_t size);

// Keeps a word's hash; false when the room is full.  no_memory tells when
// that is for want of memory, not for more words than the size held.
bool shared_hashes_add(SharedHashes *hashes, uint64_t hash);

// Counts the keys that came before, and gives each key that came more
// than once, once, ascending; gives the pool back.
uint64_t shared_hashes_repeats(SharedHashes *hashes, std::vector<uint64_t> *repeated);

// Gives the pool back; again is harmless.  The keys stay as they were.
void shared_hashes_free(SharedHashes *hashes);
