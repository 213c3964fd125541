#include "shared_hashes.h"

#include <algorithm>
#include <bit>
#include <new>

static const size_t CHUNK_KEYS = 256;
static const uint32_t NO_CHUNK = UINT32_MAX;
static const uint64_t EMPTY = UINT64_MAX;  // no key: its offset would be past any file

// A bucket of about 4,000 words of 9 bytes: its keys and its table fit
// the first caches.
static const uint64_t BYTES_A_BUCKET = 32 * 1024;
static const unsigned MOST_BUCKET_BITS = 12;
static const unsigned MOST_OFFSET_BITS = 48;

void shared_hashes_init(SharedHashes *hashes, uint64_t size)
{
    hashes->offset_bits = std::min((unsigned)std::bit_width(size) + 1, MOST_OFFSET_BITS);
    unsigned bucket_bits = 0;
    while (bucket_bits < MOST_BUCKET_BITS && (BYTES_A_BUCKET << bucket_bits) < size)
        bucket_bits++;
    hashes->bucket_shift = 64 - bucket_bits;
    size_t buckets = (size_t)1 << bucket_bits;
    hashes->first_chunk.assign(buckets, NO_CHUNK);
    hashes->last_chunk.assign(buckets, NO_CHUNK);
    hashes->last_fill.assign(buckets, CHUNK_KEYS);
    hashes->pool.clear();
    hashes->next_chunk.clear();
    hashes->keys = 0;
    // Room for as many words as the file can hold, given as it is used.
    try {
        uint64_t most = size / 2 + 1 + buckets * CHUNK_KEYS;
        hashes->pool.reserve((size_t)std::min<uint64_t>(most, SIZE_MAX / 16));
        hashes->next_chunk.reserve(hashes->pool.capacity() / CHUNK_KEYS);
    } catch (const std::bad_alloc &) {
    }
}

uint64_t shared_hashes_part(const SharedHashes &hashes, uint64_t hash)
{
    return hash >> hashes.offset_bits;
}

static size_t bucket_of(const SharedHashes &hashes, uint64_t key)
{
    return hashes.bucket_shift == 64 ? 0 : (size_t)(key >> hashes.bucket_shift);
}

bool shared_hashes_add(SharedHashes *hashes, uint64_t hash, uint64_t offset)
{
    if (offset >> hashes->offset_bits != 0)
        return false;
    uint64_t key = (shared_hashes_part(*hashes, hash) << hashes->offset_bits) | offset;
    size_t bucket = bucket_of(*hashes, key);
    if (hashes->last_fill[bucket] == CHUNK_KEYS) {
        uint32_t chunk = (uint32_t)hashes->next_chunk.size();
        hashes->pool.resize(hashes->pool.size() + CHUNK_KEYS);
        hashes->next_chunk.push_back(NO_CHUNK);
        if (hashes->last_chunk[bucket] == NO_CHUNK)
            hashes->first_chunk[bucket] = chunk;
        else
            hashes->next_chunk[hashes->last_chunk[bucket]] = chunk;
        hashes->last_chunk[bucket] = chunk;
        hashes->last_fill[bucket] = 0;
    }
    hashes->pool[hashes->last_chunk[bucket] * CHUNK_KEYS + hashes->last_fill[bucket]++] = key;
    hashes->keys++;
    return true;
}

// Where a bucket's pairing stands.
struct Pairing {
    std::vector<uint64_t> table;  // the first key of each hash part
    std::vector<bool> repeated;   // its part is in parts
    std::vector<SharedPair> *pairs;
    std::vector<uint64_t> *parts;
    size_t limit;
    bool over;  // past the limit: parts, no pairs
};

// Past the limit, the pairs so far become parts.
static void give_parts(Pairing *pairing)
{
    std::vector<uint64_t> &parts = *pairing->parts;
    for (const SharedPair &pair : *pairing->pairs)
        parts.push_back(pair.part);
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    *pairing->pairs = std::vector<SharedPair>();
    pairing->over = true;
}

static void note_pair(Pairing *pairing, size_t slot, uint64_t key, unsigned offset_bits)
{
    const uint64_t offset_mask = (1ull << offset_bits) - 1;
    const uint64_t first = pairing->table[slot];
    if (!pairing->over && pairing->pairs->size() < pairing->limit) {
        pairing->pairs->push_back({first & offset_mask, key & offset_mask, key >> offset_bits});
        return;
    }
    if (!pairing->over) {
        give_parts(pairing);
        pairing->repeated.assign(pairing->table.size(), false);
    }
    if (!pairing->repeated[slot])
        pairing->parts->push_back(key >> offset_bits);
    pairing->repeated[slot] = true;
}

static size_t keys_in(const SharedHashes &hashes, size_t bucket, uint32_t chunk)
{
    return chunk == hashes.last_chunk[bucket] ? hashes.last_fill[bucket] : CHUNK_KEYS;
}

// One bucket's keys, in the file's order, into a table that keeps the
// first key of each hash part: a later key of a part there makes a pair.
static void pair_bucket(const SharedHashes &hashes, size_t bucket, Pairing *pairing)
{
    size_t count = 0;
    for (uint32_t chunk = hashes.first_chunk[bucket]; chunk != NO_CHUNK;
         chunk = hashes.next_chunk[chunk])
        count += keys_in(hashes, bucket, chunk);
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    std::vector<uint64_t> &table = pairing->table;
    table.assign(size, EMPTY);
    if (pairing->over)
        pairing->repeated.assign(size, false);
    const size_t mask = size - 1;
    const unsigned offset_bits = hashes.offset_bits;
    for (uint32_t chunk = hashes.first_chunk[bucket]; chunk != NO_CHUNK;
         chunk = hashes.next_chunk[chunk]) {
        const uint64_t *keys = hashes.pool.data() + (size_t)chunk * CHUNK_KEYS;
        for (size_t i = 0, fill = keys_in(hashes, bucket, chunk); i < fill; i++) {
            uint64_t key = keys[i];
            uint64_t part = key >> offset_bits;
            // The part's low bits: its high ones chose the bucket.
            size_t slot = (size_t)(part * 0x9E3779B97F4A7C15u >> 32) & mask;
            while (table[slot] != EMPTY && table[slot] >> offset_bits != part)
                slot = (slot + 1) & mask;
            if (table[slot] == EMPTY) {
                table[slot] = key;
                continue;
            }
            note_pair(pairing, slot, key, offset_bits);
        }
    }
}

bool shared_hashes_pairs(SharedHashes *hashes, std::vector<SharedPair> *pairs,
                         std::vector<uint64_t> *parts, size_t limit)
{
    pairs->clear();
    parts->clear();
    Pairing pairing = {{}, {}, pairs, parts, limit, false};
    for (size_t bucket = 0; bucket < hashes->first_chunk.size(); bucket++)
        pair_bucket(*hashes, bucket, &pairing);
    hashes->pool = std::vector<uint64_t>();
    hashes->next_chunk = std::vector<uint32_t>();
    // A part paired before the limit in the bucket that passed it came again after.
    std::sort(parts->begin(), parts->end());
    parts->erase(std::unique(parts->begin(), parts->end()), parts->end());
    return !pairing.over;
}
