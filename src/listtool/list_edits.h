// What fix and remove make of a list, with no file in sight: each reads
// the list in blocks through a source and hands the new list on to a sink
// as it goes, holding nothing that grows with the list but fix's hashes.
// The commands around them open the list and put the result in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wordlist.h"

// Where an edit reads the list: block after block, and again at an offset
// it passed (an earlier copy of a word, white space it kept waiting).
struct ListSource {
    // Up to size bytes at offset; *got 0 at the end.  False on an error.
    bool (*read_at)(void *context, uint64_t offset, char *buf, size_t size, size_t *got);
    void *context;
    uint64_t size;  // the list's size at the start, for the room of fix's hashes
    size_t block_size = READ_BLOCK_SIZE;  // at most READ_BLOCK_SIZE
    // Asked between blocks: true stops the edit.  May be null.
    bool (*stop)() = nullptr;
};

// Where the new list goes; null put: nowhere, a dry run.  False from put
// stops the edit.
struct ListSink {
    bool (*put)(void *context, const char *bytes, size_t length);
    void *context;
};

enum class EditResult { done, read_failed, write_failed, stopped, no_memory, grew };

// A word fix keeps but cannot mend, as shown: where it stands and why.
struct Unmendable {
    uint64_t line;
    bool unreadable;  // else it holds a-z in CP949 text
    std::string word;
};

// What a fix changed, by kind.
struct FixTally {
    uint64_t signature = 0;    // a UTF-8 signature at the start dropped
    uint64_t upper_cased = 0;  // ASCII words holding a-z
    uint64_t duplicates = 0;   // later copies of a word dropped
    uint64_t too_long = 0;     // words over 39 bytes dropped
    uint64_t end_marks = 0;    // bytes 0x1A dropped
    uint64_t unreadable_after_end = 0;  // unreadable words after a 0x1A dropped
    uint64_t unmendable_dropped = 0;    // with drop_unmendable
    uint64_t relined = 0;      // words put on a CR LF line of their own
    uint64_t blank_lines = 0;  // lines of white space alone dropped
    uint64_t words = 0;        // words in the fixed list
    uint64_t unmendable_kept = 0;
    std::vector<Unmendable> shown;  // the first SHOWN_UNMENDABLE of those kept
};

constexpr size_t SHOWN_UNMENDABLE = 10;

struct FixOptions {
    // Unreadable words, and words of CP949 text holding a-z, dropped too.
    bool drop_unmendable = false;
    // Kept words that cannot be mended are shown with their line in the
    // new list, else with their line in the old.
    bool new_lines = true;
    // The first words of hashes that came more than once are kept in
    // memory up to this many bytes, read again from the list beyond it.
    size_t kept_bytes = 8 * 1024 * 1024;
    // The hash of a word: null for word_hash.  A test gives one that
    // makes words share hashes, which only their bytes then tell apart.
    uint64_t (*hash)(const char *word, size_t length) = nullptr;
};

// True when a fix with this tally changes the list.
bool fix_changes(const FixTally &tally);

// The words the game would see in the list were a 0x1A white space, in
// their order, each on a CR LF line of its own: the signature dropped,
// words of ASCII bytes upper-cased, only the first of equal words kept,
// words over 39 bytes dropped, unreadable words that stood after a 0x1A
// dropped.  Other words stay as they are.  Reads the list twice: once for
// the hashes of its words, once to write, a word whose hash came before
// compared by its bytes with the earlier word, read again.
EditResult fix_list(const ListSource &source, const ListSink &sink, const FixOptions &options,
                    FixTally *tally);

// The list without each occurrence of the words (as the list holds them,
// each at most 39 bytes, no white space): the word and the white space
// before it on its line go; a line left with white space alone goes whole,
// its line end too.  Every other byte stays.  removed[i] counts words[i].
// A 0x1A separates words as white space does, but stays.
EditResult remove_from_list(const ListSource &source, const ListSink &sink,
                            const std::vector<std::string> &words, std::vector<uint64_t> *removed);

// The same over bytes in memory, in blocks of block_size.
std::string fixed_list(const std::string &list, FixTally *tally, const FixOptions &options = {},
                       size_t block_size = READ_BLOCK_SIZE);
std::string list_without(const std::string &list, const std::vector<std::string> &words,
                         std::vector<uint64_t> *removed, size_t block_size = READ_BLOCK_SIZE);
