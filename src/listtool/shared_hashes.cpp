#include "shared_hashes.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "list_platform.h"
#include "word_scan.h"

// A key is kept in 7 bytes, its low 56 bits: the bucket holds its first bits.
static const size_t KEY_BYTES = 7;
static const uint64_t LOW_BITS = ((uint64_t)1 << 8 * KEY_BYTES) - 1;
static const size_t CHUNK_KEYS = 256;
static const size_t CHUNK_BYTES = CHUNK_KEYS * KEY_BYTES;
// Keys are staged a few to a bucket and written together: stores scattered
// over the buckets' chunks would each miss the caches.
static const size_t STAGED_KEYS = 8;
static_assert(CHUNK_KEYS % STAGED_KEYS == 0);
static const uint32_t NO_CHUNK = UINT32_MAX;

// Buckets of a few thousand words, at most 1,024 of them: their staged
// lines stay in the first cache, and a bucket's table in the second.
static const uint64_t BYTES_A_BUCKET = 32 * 1024;
static const unsigned MOST_BUCKET_BITS = 10;

// The pool is made ready this many hashes at a time (2 MiB).
static const size_t PREPARE_KEYS = 256 * 1024;

// A key's last 8-byte read runs one byte past its chunk: room for it at the end.
static size_t pool_bytes(size_t keys)
{
    return keys * KEY_BYTES + sizeof(uint64_t);
}

bool shared_hashes_init(SharedHashes *hashes, uint64_t size)
{
    unsigned bucket_bits = 0;
    while (bucket_bits < MOST_BUCKET_BITS && (BYTES_A_BUCKET << bucket_bits) < size)
        bucket_bits++;
    hashes->bucket_shift = 64 - bucket_bits;
    size_t buckets = (size_t)1 << bucket_bits;
    hashes->first_chunk.assign(buckets, NO_CHUNK);
    hashes->last_chunk.assign(buckets, NO_CHUNK);
    hashes->last_fill.assign(buckets, CHUNK_KEYS);
    hashes->staged.assign(buckets * STAGED_KEYS, 0);
    hashes->staged_fill.assign(buckets, 0);
    hashes->next_chunk.clear();
    // As many words as the file can hold: one byte and a space each.
    uint64_t most = size / 2 + 1 + buckets * CHUNK_KEYS;
    most = std::min<uint64_t>(most, SIZE_MAX / KEY_BYTES / 2);
    hashes->used = 0;
    hashes->prepared = 0;
    // Where the address space is short (32 bits), what it can give: a list
    // of more words than that is refused then.
    hashes->no_memory = false;
    for (hashes->capacity = (size_t)most; hashes->capacity >= CHUNK_KEYS * buckets;
         hashes->capacity /= 2) {
        hashes->pool = (unsigned char *)list_memory_reserve(pool_bytes(hashes->capacity));
        hashes->cut = hashes->capacity < most;
        if (hashes->pool)
            return true;
    }
    hashes->capacity = 0;
    hashes->no_memory = true;
    return false;
}

static size_t bucket_of(const SharedHashes &hashes, uint64_t hash)
{
    return hashes.bucket_shift == 64 ? 0 : (size_t)(hash >> hashes.bucket_shift);
}

static bool new_chunk(SharedHashes *hashes, size_t bucket)
{
    if (hashes->capacity - hashes->used < CHUNK_KEYS) {
        hashes->no_memory = hashes->cut;
        return false;
    }
    if (hashes->used + CHUNK_KEYS > hashes->prepared) {
        size_t step = std::min(PREPARE_KEYS, hashes->capacity - hashes->prepared);
        // With the bytes the last key's read runs past.
        if (!list_memory_prepare(hashes->pool + hashes->prepared * KEY_BYTES,
                                 step * KEY_BYTES + sizeof(uint64_t))) {
            hashes->no_memory = true;
            return false;
        }
        hashes->prepared += step;
    }
    uint32_t chunk = (uint32_t)(hashes->used / CHUNK_KEYS);
    hashes->used += CHUNK_KEYS;
    hashes->next_chunk.push_back(NO_CHUNK);
    if (hashes->last_chunk[bucket] == NO_CHUNK)
        hashes->first_chunk[bucket] = chunk;
    else
        hashes->next_chunk[hashes->last_chunk[bucket]] = chunk;
    hashes->last_chunk[bucket] = chunk;
    hashes->last_fill[bucket] = 0;
    return true;
}

// The low 7 bytes of a key at bytes, the lowest first; and back.  The
// read takes 8 bytes: the pool leaves room for it.
static uint64_t load_key(const unsigned char *bytes)
{
    return load_little_endian(bytes) & LOW_BITS;
}

// Packs keys into bytes, 7 each: with 8-byte writes, each running into the
// next key's place before the next key's write, and into one spare byte.
static void pack_keys(unsigned char *bytes, const uint64_t *keys, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        if constexpr (std::endian::native == std::endian::little) {
            memcpy(bytes + i * KEY_BYTES, &keys[i], sizeof keys[i]);
        } else {
            for (size_t k = 0; k < KEY_BYTES; k++)
                bytes[i * KEY_BYTES + k] = (unsigned char)(keys[i] >> 8 * k);
        }
    }
}

// A bucket's staged keys into its chunks.
static bool write_staged(SharedHashes *hashes, size_t bucket)
{
    size_t count = hashes->staged_fill[bucket];
    if (hashes->last_fill[bucket] + count > CHUNK_KEYS && !new_chunk(hashes, bucket))
        return false;
    unsigned char *to = hashes->pool + (size_t)hashes->last_chunk[bucket] * CHUNK_BYTES +
                        hashes->last_fill[bucket] * KEY_BYTES;
    unsigned char packed[STAGED_KEYS * KEY_BYTES + sizeof(uint64_t)];
    pack_keys(packed, hashes->staged.data() + bucket * STAGED_KEYS, count);
    memcpy(to, packed, count * KEY_BYTES);
    hashes->last_fill[bucket] += (uint32_t)count;
    hashes->staged_fill[bucket] = 0;
    return true;
}

bool shared_hashes_add(SharedHashes *hashes, uint64_t hash)
{
    size_t bucket = bucket_of(*hashes, hash);
    uint8_t &fill = hashes->staged_fill[bucket];
    hashes->staged[bucket * STAGED_KEYS + fill++] = shared_hashes_key(*hashes, hash);
    return fill < STAGED_KEYS || write_staged(hashes, bucket);
}

static size_t hashes_in(const SharedHashes &hashes, size_t bucket, uint32_t chunk)
{
    return chunk == hashes.last_chunk[bucket] ? hashes.last_fill[bucket] : CHUNK_KEYS;
}

// One bucket's hashes into a table: a hash found there is a repeat, and
// repeated once, the first time.
static uint64_t bucket_repeats(const SharedHashes &hashes, size_t bucket,
                               std::vector<uint64_t> *table, std::vector<uint64_t> *repeated)
{
    size_t count = 0;
    for (uint32_t chunk = hashes.first_chunk[bucket]; chunk != NO_CHUNK;
         chunk = hashes.next_chunk[chunk])
        count += hashes_in(hashes, bucket, chunk);
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    table->assign(size, 0);  // no key is 0
    const size_t mask = size - 1;
    const size_t listed = repeated->size();
    const uint64_t first_bits = hashes.bucket_shift == 64 ? 0 : (uint64_t)bucket << hashes.bucket_shift;
    uint64_t repeats = 0;
    for (uint32_t chunk = hashes.first_chunk[bucket]; chunk != NO_CHUNK;
         chunk = hashes.next_chunk[chunk]) {
        const unsigned char *keys = hashes.pool + (size_t)chunk * CHUNK_BYTES;
        for (size_t i = 0, fill = hashes_in(hashes, bucket, chunk); i < fill; i++) {
            // The slot from the key's low bits: its high ones chose the
            // bucket.  A slot's low bit says whether its key is listed as
            // repeated.
            uint64_t key = first_bits | load_key(keys + i * KEY_BYTES);
            size_t slot = (size_t)(key * 0x9E3779B97F4A7C15u >> 32) & mask;
            while ((*table)[slot] != 0 && ((*table)[slot] | 1) != key)
                slot = (slot + 1) & mask;
            uint64_t &held = (*table)[slot];
            if (held == 0) {
                held = key ^ 1;
                continue;
            }
            repeats++;
            if (held != key)
                repeated->push_back(key);
            held = key;
        }
    }
    std::sort(repeated->begin() + (long)listed, repeated->end());
    return repeats;
}

uint64_t shared_hashes_repeats(SharedHashes *hashes, std::vector<uint64_t> *repeated)
{
    repeated->clear();
    for (size_t bucket = 0; bucket < hashes->first_chunk.size(); bucket++) {
        if (hashes->staged_fill[bucket] > 0 && !write_staged(hashes, bucket))
            break;  // no room: the caller knows from the last add
    }
    std::vector<uint64_t> table;
    uint64_t repeats = 0;
    for (size_t bucket = 0; bucket < hashes->first_chunk.size(); bucket++)
        repeats += bucket_repeats(*hashes, bucket, &table, repeated);
    shared_hashes_free(hashes);
    return repeats;
}

void shared_hashes_free(SharedHashes *hashes)
{
    if (hashes->pool)
        list_memory_release(hashes->pool, pool_bytes(hashes->capacity));
    hashes->pool = nullptr;
    hashes->capacity = hashes->used = hashes->prepared = 0;
    hashes->next_chunk = std::vector<uint32_t>();
}

uint64_t shared_hashes_key(const SharedHashes &hashes, uint64_t hash)
{
    uint64_t low = (hash & LOW_BITS) <= 1 ? 3 : (hash & LOW_BITS) | 1;
    uint64_t first = hashes.bucket_shift == 64 ? 0 : hash >> hashes.bucket_shift << hashes.bucket_shift;
    return first | low;
}
