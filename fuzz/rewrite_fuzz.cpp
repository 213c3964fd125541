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

namespace {

[[noreturn]] void disagree(const char *what)
{
    fprintf(stderr, "%s\n", what);
    abort();
}

bool is_space(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool separates(unsigned char c)
{
    return is_space(c) || c == 0x1A;
}

struct Token {
    size_t start, length;
};

std::vector<Token> tokens_of(const std::string &bytes)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < bytes.size()) {
        if (separates((unsigned char)bytes[i])) {
            i++;
            continue;
        }
        size_t start = i;
        while (i < bytes.size() && !separates((unsigned char)bytes[i]))
            i++;
        tokens.push_back({start, i - start});
    }
    return tokens;
}

std::string model_fix(const std::string &list, FixTally *tally)
{
    *tally = FixTally();
    std::string bytes = list;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes = bytes.substr(3);
        tally->signature = 1;
    }
    for (char c : bytes)
        tally->end_marks += c == 0x1A;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = start;
        bool blank = true;
        for (; end < bytes.size() && bytes[end] != '\n'; end++)
            blank = blank && separates((unsigned char)bytes[end]);
        tally->blank_lines += blank;
        start = end + 1;
    }
    std::vector<std::string> kept;
    std::string out;
    for (const Token &t : tokens_of(bytes)) {
        if (t.length > 39) {
            tally->too_long++;
            continue;
        }
        std::string word = bytes.substr(t.start, t.length);
        while (out.empty() && word.size() >= 3 && word.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            word = word.substr(3);
            tally->signature++;
        }
        if (word.empty())
            continue;
        bool ascii = true, lower = false;
        for (char c : word) {
            ascii = ascii && (unsigned char)c < 0x80;
            lower = lower || (c >= 'a' && c <= 'z');
        }
        if (ascii && lower) {
            for (char &c : word)
                c = c >= 'a' && c <= 'z' ? (char)(c - 32) : c;
            tally->upper_cased++;
        }
        bool seen = false;
        for (const std::string &k : kept)
            seen = seen || k == word;
        if (seen) {
            tally->duplicates++;
            continue;
        }
        bool line_start = t.start == 0 || bytes[t.start - 1] == '\n';
        size_t after = t.start + t.length;
        bool crlf = after + 1 < bytes.size() && bytes[after] == '\r' && bytes[after + 1] == '\n';
        tally->relined += !(line_start && crlf);
        kept.push_back(word);
        out += word + "\r\n";
    }
    tally->words = kept.size();
    return out;
}

std::string model_remove(const std::string &list, const std::vector<std::string> &words,
                         std::vector<uint64_t> *removed)
{
    removed->assign(words.size(), 0);
    std::vector<bool> cut(list.size(), false);
    for (const Token &t : tokens_of(list)) {
        for (size_t w = 0; w < words.size(); w++) {
            if (t.length > 39 || list.compare(t.start, t.length, words[w]) != 0)
                continue;
            (*removed)[w]++;
            size_t from = t.start;
            while (from > 0 && list[from - 1] != '\n' && is_space((unsigned char)list[from - 1]))
                from--;
            for (size_t i = from; i < t.start + t.length; i++)
                cut[i] = true;
            break;
        }
    }
    std::string out;
    for (size_t start = 0; start < list.size();) {
        size_t end = start;
        while (end < list.size() && list[end++] != '\n') {
        }
        bool any_cut = false, only_space = true;
        for (size_t i = start; i < end; i++) {
            any_cut = any_cut || cut[i];
            only_space = only_space && (cut[i] || is_space((unsigned char)list[i]));
        }
        if (!(any_cut && only_space)) {
            for (size_t i = start; i < end; i++) {
                if (!cut[i])
                    out += list[i];
            }
        }
        start = end;
    }
    return out;
}

bool same(const FixTally &a, const FixTally &b)
{
    return a.signature == b.signature && a.upper_cased == b.upper_cased &&
           a.duplicates == b.duplicates && a.too_long == b.too_long &&
           a.end_marks == b.end_marks && a.relined == b.relined &&
           a.blank_lines == b.blank_lines && a.words == b.words;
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
    return 0;
}
