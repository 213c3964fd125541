// Fuzz target: fix and remove against a plain model of what they promise,
// byte by byte over the input taken as a list.  The first bytes pick the
// words to remove among the list's own words (and their lower-case
// forms); the list follows.  fix must give the model's bytes and counts,
// and change nothing when run again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "list_edits.h"
#include "rewrite_model.h"

using namespace rewrite_model;

namespace {

[[noreturn]] void disagree(const char *what)
{
    fprintf(stderr, "%s\n", what);
    abort();
}

const size_t HEAD = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < HEAD)
        return 0;
    std::string list((const char *)data + HEAD, size - HEAD);

    FixTally tally, expected;
    std::string fixed = fixed_list(list, &tally);
    if (fixed != model_fix(list, &expected))
        disagree("fix: other bytes than the model's");
    if (!same(tally, expected))
        disagree("fix: other counts than the model's");
    FixTally again;
    if (fixed_list(fixed, &again) != fixed)
        disagree("fix: a fixed list changed again");
    // Read in small blocks, the same.
    const size_t block = 1 + data[0] % 97;
    FixTally small;
    if (fixed_list(list, &small, {}, block) != fixed || !same(small, tally))
        disagree("fix: other bytes or counts in small blocks");

    // Each head byte picks a word of the list, its bit 7 the word with its
    // first byte changed; a word not there stays 0.
    std::vector<Token> tokens = tokens_of(list);
    std::vector<std::string> words;
    for (size_t h = 0; h < HEAD && !tokens.empty(); h++) {
        const Token &t = tokens[(data[h] & 0x7F) % tokens.size()];
        if (t.length > 39)
            continue;
        std::string word = list.substr(t.start, t.length);
        if (data[h] & 0x80)
            word[0] = (char)(word[0] ^ 0x20);
        bool listed = false;
        for (const std::string &w : words)
            listed = listed || w == word;
        if (!listed)
            words.push_back(word);
    }
    std::vector<uint64_t> removed, expected_removed;
    if (list_without(list, words, &removed) != model_remove(list, words, &expected_removed))
        disagree("remove: other bytes than the model's");
    if (removed != expected_removed)
        disagree("remove: other counts than the model's");
    std::vector<uint64_t> small_removed;
    if (list_without(list, words, &small_removed, block) != model_remove(list, words, &expected_removed) ||
        small_removed != expected_removed)
        disagree("remove: other bytes or counts in small blocks");
    return 0;
}
