// Both edits take the list block by block through the game's own split,
// each 0x1A a blank for it, and see everything in the list's order: line
// ends and 0x1A as they pass them, each word where it ends.
//
// fix's duplicates in about what the check keeps: a first pass keeps the
// hash of each word that could be kept (shared_hashes.h) and gives the
// hashes that came more than once; the second pass, which writes, keeps
// for each such hash where its first word stands, and reads that word
// again to compare bytes when the hash comes back.  A hash alone never
// drops a word.
#include "list_edits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "shared_hashes.h"
#include "word_bytes.h"
#include "word_kinds.h"
#include "word_scan.h"
#include "word_table.h"

// The block the split reads, and the CHUNK bytes it may read past; a copy
// with each 0x1A a blank when it holds one.
static unsigned char block_bytes[READ_BLOCK_SIZE + CHUNK];
static unsigned char spaced_bytes[READ_BLOCK_SIZE + CHUNK];

// Reads length bytes at offset, all of them.
static bool read_exactly(const ListSource &source, uint64_t offset, char *buf, size_t length)
{
    while (length > 0) {
        size_t got = 0;
        if (!source.read_at(source.context, offset, buf, length, &got) || got == 0)
            return false;
        offset += got;
        buf += got;
        length -= got;
    }
    return true;
}

// The new list on its way to the sink, in pieces of a size of its own.
struct Out {
    const ListSink *sink = nullptr;
    size_t used = 0;
    bool failed = false;
    char buffer[256 * 1024] = {};

    void flush()
    {
        if (used > 0 && !failed && sink->put && !sink->put(sink->context, buffer, used))
            failed = true;
        used = 0;
    }

    void put(const char *bytes, size_t length)
    {
        if (!sink->put)
            return;
        while (length > 0) {
            if (used == sizeof buffer)
                flush();
            size_t step = std::min(length, sizeof buffer - used);
            memcpy(buffer + used, bytes, step);
            used += step;
            bytes += step;
            length -= step;
        }
    }
};

// Where a pass stands: the block in hand, and the bytes before pos whose
// line ends and 0x1A were handed on.
struct Walk {
    const ListSource *source;
    uint64_t block_offset = 0;
    size_t got = 0;
    uint64_t pos = 0;
    bool read_failed = false;

    // The byte at offset, which lies in the block.
    unsigned char at(uint64_t offset) const { return block_bytes[offset - block_offset]; }
    bool in_block(uint64_t offset) const
    {
        return offset >= block_offset && offset < block_offset + got;
    }
};

// Hands a handler the line ends and 0x1A before x, then each word.
template <class Handler>
struct Splitter {
    Walk *walk;
    Handler *handler;
    const unsigned char *from;  // what the split reads
    size_t chunk_base = 0;      // of its last chunk, in the block
    uint64_t end = 0;           // the list's end, once there

    void chunk(const unsigned char *bytes, size_t) { chunk_base = (size_t)(bytes - from); }

    bool word(const unsigned char *word, size_t length, unsigned place)
    {
        uint64_t after = end ? end : walk->block_offset + chunk_base + place;
        uint64_t start = after - length;
        advance(start);
        handler->word((const char *)word, length, start, after);
        walk->pos = std::max(walk->pos, after);
        return true;
    }

    void advance(uint64_t to)
    {
        for (; walk->pos < to; walk->pos++) {
            unsigned char c = walk->at(walk->pos);
            if (c == '\n')
                handler->line_end(walk->pos);
            else if (c == (unsigned char)END_OF_CONTENT)
                handler->end_mark(walk->pos);
        }
    }
};

// One pass over the list from offset start.
template <class Handler>
static EditResult walk_list(const ListSource &source, uint64_t start, Walk *walk, Handler *handler)
{
    *walk = Walk();
    walk->source = &source;
    walk->pos = start;
    WordSplit split;
    Splitter<Handler> splitter = {walk, handler, block_bytes};
    size_t block_size = std::min(std::max(source.block_size, (size_t)1), READ_BLOCK_SIZE);
    uint64_t offset = start;
    for (;;) {
        if (source.stop && source.stop())
            return EditResult::stopped;
        size_t got = 0;
        if (!source.read_at(source.context, offset, (char *)block_bytes, block_size, &got))
            return EditResult::read_failed;
        if (got == 0)
            break;
        walk->block_offset = offset;
        walk->got = got;
        handler->block();
        splitter.from = block_bytes;
        if (memchr(block_bytes, END_OF_CONTENT, got)) {
            memcpy(spaced_bytes, block_bytes, got);
            std::replace(spaced_bytes, spaced_bytes + got, (unsigned char)END_OF_CONTENT,
                         (unsigned char)' ');
            splitter.from = spaced_bytes;
        }
        split_block(&split, splitter.from, got, splitter);
        splitter.advance(offset + got);
        if (walk->read_failed)
            return EditResult::read_failed;
        if (handler->out_failed())
            return EditResult::write_failed;
        offset += got;
    }
    splitter.end = offset;
    split_end(&split, splitter);
    handler->finish(offset);
    if (walk->read_failed)
        return EditResult::read_failed;
    return handler->out_failed() ? EditResult::write_failed : EditResult::done;
}

bool fix_changes(const FixTally &t)
{
    return t.signature || t.upper_cased || t.duplicates || t.too_long || t.end_marks ||
           t.unreadable_after_end || t.unmendable_dropped || t.relined || t.blank_lines;
}

static bool is_ascii(const char *word, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if ((unsigned char)word[i] >= 0x80)
            return false;
    }
    return true;
}

static bool is_plain_ascii(const char *word, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        unsigned char c = (unsigned char)word[i];
        if (c <= 0x20 || c >= 0x7F)
            return false;
    }
    return true;
}

static bool upper_case(char *word, size_t length)
{
    bool changed = false;
    for (size_t i = 0; i < length; i++) {
        if (word[i] >= 'a' && word[i] <= 'z') {
            word[i] = (char)(word[i] - 'a' + 'A');
            changed = true;
        }
    }
    return changed;
}

// Where a kept word stands: its offset past any signature, and its
// length; or, with the top bit set, where its bytes are kept in memory.
static uint64_t place_of(uint64_t offset, size_t length)
{
    return offset << 6 | length;
}

static const uint64_t NO_PLACE = ~(uint64_t)0;
static const uint64_t IN_MEMORY = (uint64_t)1 << 63;
// A word of at most 7 bytes is kept in the place itself, its bytes above
// its length: one look less for most words of a list.
static const uint64_t INLINE = (uint64_t)1 << 62;
static const size_t INLINE_BYTES = 7;

static uint64_t inline_place(const char *word, size_t length)
{
    uint64_t bytes = 0;
    for (size_t i = length; i-- > 0;)
        bytes = bytes << 8 | (unsigned char)word[i];
    return INLINE | bytes << 6 | length;
}

// The hashes that came more than once, ascending, each beside the place
// of its first word kept: [key, place, key, place ...].  A word's hash is
// first looked for in a filter of four bits a key, small enough to stay in
// the cache, so that most words that came once cost no look further; then
// through the places where each run of equal leading bits starts: one or
// two cache lines a word, not a binary search over all of them.
struct Repeated {
    std::vector<uint64_t> keys;  // then keys and places
    std::vector<uint32_t> starts;  // of each run; one more at the end
    std::vector<uint64_t> filter;
    unsigned filter_shift = 64;
    uint64_t low = 0, high = 0;
    unsigned shift = 0;

    size_t filter_bit(uint64_t key) const
    {
        return filter_shift == 64 ? 0 : (size_t)((key * 0x9E3779B97F4A7C15u) >> filter_shift);
    }

    // Puts a place beside each key, and makes the runs and the filter.
    void index()
    {
        size_t count = keys.size();
        if (count == 0)
            return;
        low = keys.front();
        high = keys.back();
        keys.resize(2 * count);
        for (size_t i = count; i-- > 0;) {
            keys[2 * i] = keys[i];
            keys[2 * i + 1] = NO_PLACE;
        }
        uint64_t span = high - low;
        unsigned span_bits = span == 0 ? 0 : 64 - (unsigned)std::countl_zero(span);
        unsigned bits = 1;  // about four keys a run
        while ((count >> (bits + 2)) > 0 && bits < 24)
            bits++;
        shift = span_bits > bits ? span_bits - bits : 0;
        starts.assign((size_t)((span >> shift) + 2), 0);
        unsigned filter_bits = 6;  // four bits a key
        while (((size_t)1 << filter_bits) < 4 * count && filter_bits < 32)
            filter_bits++;
        filter_shift = 64 - filter_bits;
        filter.assign(((size_t)1 << filter_bits) / 64, 0);
        for (size_t i = 0; i < count; i++) {
            starts[(size_t)((keys[2 * i] - low) >> shift) + 1]++;
            size_t bit = filter_bit(keys[2 * i]);
            filter[bit / 64] |= (uint64_t)1 << (bit % 64);
        }
        for (size_t i = 1; i < starts.size(); i++)
            starts[i] += starts[i - 1];
    }

    // The place beside key, or null when key is none of them.
    uint64_t *find(uint64_t key)
    {
        if (key < low || key > high || filter.empty())
            return nullptr;
        size_t bit = filter_bit(key);
        if (!(filter[bit / 64] >> (bit % 64) & 1))
            return nullptr;
        size_t run = (size_t)((key - low) >> shift);
        for (uint32_t i = starts[run]; i < starts[run + 1]; i++) {
            if (keys[2 * (size_t)i] == key)
                return &keys[2 * (size_t)i + 1];
        }
        return nullptr;
    }
};

struct FixPass {
    const FixOptions *options = nullptr;
    FixTally *tally = nullptr;
    Walk *walk = nullptr;
    Out *out = nullptr;
    bool hashing = false;  // the first pass: hashes, nothing written
    SharedHashes *hashes = nullptr;
    bool hashes_full = false;
    Repeated *repeated = nullptr;
    std::string kept_words = {};  // the first of them, while they fit
    std::unordered_multimap<uint64_t, uint64_t> other_places = {};  // words of a hash shared
    uint64_t line = 1;
    uint64_t line_start = 0;
    bool line_has_word = false;
    bool past_end_mark = false;
    bool pending_cr = false;  // a kept word's CR ended the block before
    uint64_t kept = 0;

    bool out_failed() const { return out->failed; }

    uint64_t hash_of(const char *word, size_t length) const
    {
        return options->hash ? options->hash(word, length) : word_hash(word, length);
    }

    void block()
    {
        if (pending_cr && walk->at(walk->block_offset) != '\n')
            tally->relined++;
        pending_cr = false;
    }

    void line_end(uint64_t offset)
    {
        if (!line_has_word)
            tally->blank_lines++;
        line_has_word = false;
        line_start = offset + 1;
        line++;
    }

    void end_mark(uint64_t)
    {
        tally->end_marks++;
        past_end_mark = true;
    }

    void finish(uint64_t end)
    {
        if (pending_cr)
            tally->relined++;
        pending_cr = false;
        if (line_start < end && !line_has_word)
            tally->blank_lines++;
        out->flush();
    }

    // The word kept at place, mended again, is word.
    bool same_as(uint64_t place, const char *word, size_t length)
    {
        if ((place & 63) != length)
            return false;
        if (place & INLINE)
            return place == inline_place(word, length);
        if (place & IN_MEMORY)
            return memcmp(kept_words.data() + ((place & ~IN_MEMORY) >> 6), word, length) == 0;
        uint64_t offset = place >> 6;
        char earlier[WORD_SIZE];
        if (walk->in_block(offset) && walk->in_block(offset + length - 1)) {
            memcpy(earlier, block_bytes + (offset - walk->block_offset), length);
        } else if (!read_exactly(*walk->source, offset, earlier, length)) {
            walk->read_failed = true;
            return false;
        }
        if (is_ascii(earlier, length))
            upper_case(earlier, length);
        return memcmp(earlier, word, length) == 0;
    }

    // Where a word kept stands, to be compared with later ones.
    uint64_t place_kept(const char *word, size_t length, uint64_t offset)
    {
        if (length <= INLINE_BYTES)
            return inline_place(word, length);
        if (kept_words.size() + length > options->kept_bytes)
            return place_of(offset, length);
        uint64_t place = IN_MEMORY | place_of(kept_words.size(), length);
        kept_words.append(word, length);
        return place;
    }

    // True when an equal word was kept before; else notes where this one
    // stands when its hash came more than once.
    bool kept_before(const char *word, size_t length, uint64_t offset)
    {
        uint64_t key = shared_hashes_key(*hashes, hash_of(word, length));
        uint64_t *first = repeated->find(key);
        if (!first)
            return false;
        if (*first == NO_PLACE) {
            *first = place_kept(word, length, offset);
            return false;
        }
        if (same_as(*first, word, length))
            return true;
        auto others = other_places.equal_range(key);
        for (auto other = others.first; other != others.second; ++other) {
            if (same_as(other->second, word, length))
                return true;
        }
        other_places.emplace(key, place_kept(word, length, offset));
        return false;
    }

    void word(const char *bytes, size_t length, uint64_t start, uint64_t after)
    {
        line_has_word = true;
        if (length >= WORD_SIZE) {
            tally->too_long++;
            return;
        }
        char word[WORD_SIZE];
        memcpy(word, bytes, length);
        size_t cut = 0;
        // A word that comes first must not start as a signature does, or
        // the fixed list would start with one.
        while (kept == 0 && starts_with_signature(word + cut, length - cut)) {
            cut += UTF8_SIGNATURE_SIZE;
            tally->signature++;
        }
        if (cut == length)
            return;
        char *mended = word + cut;
        size_t mended_length = length - cut;
        // Most words are printable ASCII alone, which needs no closer look.
        bool plain = is_plain_ascii(mended, mended_length);
        bool unreadable = !plain && is_unreadable(mended, mended_length);
        if (unreadable && past_end_mark) {
            tally->unreadable_after_end++;
            return;
        }
        bool ascii = plain || is_ascii(mended, mended_length);
        if (ascii && upper_case(mended, mended_length))
            tally->upper_cased++;
        bool unmendable = unreadable || (!ascii && holds_lower_case(mended, mended_length));
        if (unmendable && options->drop_unmendable) {
            tally->unmendable_dropped++;
            return;
        }
        if (hashing) {
            if (!hashes_full && !shared_hashes_add(hashes, hash_of(mended, mended_length)))
                hashes_full = true;
            kept++;
            return;
        }
        if (kept_before(mended, mended_length, start + cut)) {
            tally->duplicates++;
            return;
        }
        note_line_end(start, after);
        out->put(mended, mended_length);
        out->put("\r\n", 2);
        kept++;
        if (unmendable) {
            tally->unmendable_kept++;
            if (tally->shown.size() < SHOWN_UNMENDABLE)
                tally->shown.push_back({options->new_lines ? kept : line, unreadable,
                                        std::string(mended, mended_length)});
        }
    }

    // Counts a word kept that stood on no CR LF line of its own.
    void note_line_end(uint64_t start, uint64_t after)
    {
        if (start != line_start || !walk->in_block(after) || walk->at(after) != '\r') {
            tally->relined++;
        } else if (!walk->in_block(after + 1)) {
            pending_cr = true;
        } else if (walk->at(after + 1) != '\n') {
            tally->relined++;
        }
    }
};

EditResult fix_list(const ListSource &source, const ListSink &sink, const FixOptions &options,
                    FixTally *tally)
{
    *tally = FixTally();
    char head[UTF8_SIGNATURE_SIZE];
    size_t got = 0;
    if (!source.read_at(source.context, 0, head, UTF8_SIGNATURE_SIZE, &got))
        return EditResult::read_failed;
    uint64_t start = starts_with_signature(head, got) ? UTF8_SIGNATURE_SIZE : 0;
    Walk walk;
    Out *out = new Out();
    out->sink = &sink;
    SharedHashes hashes;
    Repeated repeated;
    EditResult result = EditResult::done;
    if (!shared_hashes_init(&hashes, source.size)) {
        result = EditResult::no_memory;
    } else {
        FixPass first = {&options, tally, &walk, out, true, &hashes};
        first.line_start = start;
        result = walk_list(source, start, &walk, &first);
        if (result == EditResult::done && first.hashes_full)
            result = hashes.no_memory ? EditResult::no_memory : EditResult::grew;
        if (result == EditResult::done)
            shared_hashes_repeats(&hashes, &repeated.keys);
    }
    shared_hashes_free(&hashes);
    if (result == EditResult::done) {
        *tally = FixTally();
        tally->signature = start > 0;
        FixPass second = {&options, tally, &walk, out, false, &hashes};
        second.line_start = start;
        second.repeated = &repeated;
        repeated.index();
        result = walk_list(source, start, &walk, &second);
        tally->words = second.kept;
    }
    delete out;
    return result;
}

// remove: the bytes before copied are handed on or left out; those after
// it wait until it is known whether their line stays.
struct RemovePass {
    const std::vector<std::string> *words;
    std::vector<uint64_t> *removed;
    Walk *walk;
    Out *out;
    uint64_t copied = 0;
    uint64_t after_kept = 0;  // the end of the line's last 0x1A or word kept, or its start
    bool line_kept = false;   // the line holds more than white space and cuts
    bool line_cut = false;

    bool out_failed() const { return out->failed; }

    void block() {}

    // Hands on the bytes up to offset.
    void keep_to(uint64_t offset)
    {
        static char again[READ_BLOCK_SIZE];
        if (!out->sink->put) {
            copied = offset;  // a dry run: nothing to read again for
            return;
        }
        while (copied < offset && copied < walk->block_offset) {
            size_t step = (size_t)std::min<uint64_t>(
                std::min(offset, walk->block_offset) - copied, sizeof again);
            if (!read_exactly(*walk->source, copied, again, step)) {
                walk->read_failed = true;
                copied = offset;
                return;
            }
            out->put(again, step);
            copied += step;
        }
        if (copied < offset)
            out->put((const char *)block_bytes + (copied - walk->block_offset),
                     (size_t)(offset - copied));
        copied = offset;
    }

    void end_line(uint64_t end)
    {
        if (line_cut && !line_kept)
            copied = end;
        else
            keep_to(end);
        line_kept = line_cut = false;
        after_kept = end;
    }

    void line_end(uint64_t offset) { end_line(offset + 1); }

    void end_mark(uint64_t offset)
    {
        line_kept = true;
        after_kept = offset + 1;
    }

    void finish(uint64_t end)
    {
        end_line(end);
        out->flush();
    }

    void word(const char *bytes, size_t length, uint64_t, uint64_t after)
    {
        if (length < WORD_SIZE) {
            for (size_t i = 0; i < words->size(); i++) {
                const std::string &wanted = (*words)[i];
                if (wanted.size() == length && memcmp(wanted.data(), bytes, length) == 0) {
                    (*removed)[i]++;
                    // The cut takes the white space before the word on its line.
                    keep_to(after_kept);
                    copied = after;
                    after_kept = after;
                    line_cut = true;
                    return;
                }
            }
        }
        line_kept = true;
        after_kept = after;
        keep_to(after);
    }
};

EditResult remove_from_list(const ListSource &source, const ListSink &sink,
                            const std::vector<std::string> &words, std::vector<uint64_t> *removed)
{
    removed->assign(words.size(), 0);
    Walk walk;
    Out *out = new Out();
    out->sink = &sink;
    RemovePass pass = {&words, removed, &walk, out};
    EditResult result = walk_list(source, 0, &walk, &pass);
    delete out;
    return result;
}

static bool read_string(void *context, uint64_t offset, char *buf, size_t size, size_t *got)
{
    const std::string *bytes = (const std::string *)context;
    *got = offset >= bytes->size() ? 0 : (size_t)std::min<uint64_t>(size, bytes->size() - offset);
    if (*got > 0)
        memcpy(buf, bytes->data() + offset, *got);
    return true;
}

static bool append_string(void *context, const char *bytes, size_t length)
{
    ((std::string *)context)->append(bytes, length);
    return true;
}

static ListSource string_source(const std::string &bytes, size_t block_size)
{
    ListSource source = {read_string, (void *)&bytes, bytes.size()};
    source.block_size = block_size;
    return source;
}

std::string fixed_list(const std::string &list, FixTally *tally, const FixOptions &options,
                       size_t block_size)
{
    std::string fixed;
    fix_list(string_source(list, block_size), {append_string, &fixed}, options, tally);
    return fixed;
}

std::string list_without(const std::string &list, const std::vector<std::string> &words,
                         std::vector<uint64_t> *removed, size_t block_size)
{
    std::string kept;
    remove_from_list(string_source(list, block_size), {append_string, &kept}, words, removed);
    return kept;
}
