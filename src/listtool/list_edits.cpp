// Both edits split the list with the check's own pass, over a copy in
// which each 0x1A is a blank: the offsets of its words are those of the
// list.
#include "list_edits.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "list_scan.h"
#include "word_bytes.h"
#include "word_scan.h"
#include "wordlist.h"

struct WordAt {
    size_t start, length;
};

static void ignore_bare_cr(void *, uint64_t)
{
}

struct Collector {
    const char *base;
    std::vector<WordAt> words;
};

static void collect(void *context, const char *word, size_t length, uint64_t)
{
    Collector *collector = (Collector *)context;
    collector->words.push_back({(size_t)(word - collector->base), length});
}

// The words of bytes with each 0x1A taken for white space.
static std::vector<WordAt> words_of(const std::string &bytes)
{
    std::string copy = bytes;
    std::replace(copy.begin(), copy.end(), END_OF_CONTENT, ' ');
    // A blank after the last word, so that it too is handed on in place,
    // and the room the scan reads past the end.
    size_t length = copy.size() + 1;
    copy.append(1 + CHUNK, ' ');
    Collector collector = {copy.data(), {}};
    ListScan scan;
    scan_bytes(&scan, (const unsigned char *)copy.data(), length, collect, ignore_bare_cr,
               &collector);
    return collector.words;
}

static bool is_blank(unsigned char c)
{
    return is_word_break(c);
}

// Lines of bytes (the last one only when it holds anything) holding no word.
static uint64_t blank_lines(const std::string &bytes)
{
    uint64_t count = 0;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        if (std::all_of(bytes.begin() + (long)start, bytes.begin() + (long)end,
                        [](char c) { return is_blank((unsigned char)c); }))
            count++;
        start = end;
    }
    return count;
}

static bool upper_case_ascii(std::string *word)
{
    bool changed = false;
    if (std::any_of(word->begin(), word->end(), [](char c) { return (unsigned char)c >= 0x80; }))
        return false;
    for (char &c : *word) {
        if (c >= 'a' && c <= 'z') {
            c = (char)(c - 'a' + 'A');
            changed = true;
        }
    }
    return changed;
}

std::string fixed_list(const std::string &list, FixTally *tally)
{
    *tally = FixTally();
    std::string bytes = list;
    if (starts_with_signature(bytes.data(), bytes.size())) {
        bytes.erase(0, UTF8_SIGNATURE_SIZE);
        tally->signature = 1;
    }
    tally->end_marks = (uint64_t)std::count(bytes.begin(), bytes.end(), END_OF_CONTENT);
    tally->blank_lines = blank_lines(bytes);
    std::string fixed;
    std::unordered_set<std::string> kept;
    for (const WordAt &at : words_of(bytes)) {
        if (at.length >= WORD_SIZE) {
            tally->too_long++;
            continue;
        }
        std::string word = bytes.substr(at.start, at.length);
        // A word that comes first must not start as a signature does, or
        // the fixed list would start with one.
        while (fixed.empty() && starts_with_signature(word.data(), word.size())) {
            word.erase(0, UTF8_SIGNATURE_SIZE);
            tally->signature++;
        }
        if (word.empty())
            continue;
        if (upper_case_ascii(&word))
            tally->upper_cased++;
        if (!kept.insert(word).second) {
            tally->duplicates++;
            continue;
        }
        bool own_line = (at.start == 0 || bytes[at.start - 1] == '\n') &&
                        bytes.compare(at.start + at.length, 2, "\r\n") == 0;
        if (!own_line)
            tally->relined++;
        fixed += word;
        fixed += "\r\n";
        tally->words++;
    }
    return fixed;
}

// A byte range to leave out.
struct Cut {
    size_t start, end;
};

// The word at and the white space before it on its line.
static Cut word_cut(const std::string &list, const WordAt &at)
{
    size_t start = at.start;
    while (start > 0 && list[start - 1] != '\n' && is_word_space((unsigned char)list[start - 1]))
        start--;
    return {start, at.start + at.length};
}

// True when nothing but white space stands in [start, end) outside the cuts.
static bool only_white_space_left(const std::string &list, size_t start, size_t end,
                                  const std::vector<Cut> &cuts)
{
    size_t at = start;
    for (const Cut &cut : cuts) {
        for (; at < cut.start; at++) {
            if (!is_word_space((unsigned char)list[at]))
                return false;
        }
        at = cut.end;
    }
    for (; at < end; at++) {
        if (!is_word_space((unsigned char)list[at]))
            return false;
    }
    return true;
}

std::string list_without(const std::string &list, const std::vector<std::string> &words,
                         std::vector<uint64_t> *removed)
{
    removed->assign(words.size(), 0);
    std::unordered_map<std::string, size_t> wanted;
    for (size_t i = 0; i < words.size(); i++)
        wanted.emplace(words[i], i);
    std::vector<Cut> cuts;
    for (const WordAt &at : words_of(list)) {
        if (at.length >= WORD_SIZE)
            continue;
        auto found = wanted.find(list.substr(at.start, at.length));
        if (found == wanted.end())
            continue;
        (*removed)[found->second]++;
        cuts.push_back(word_cut(list, at));
    }
    // Line by line: a line of cuts and white space goes whole.
    std::string kept;
    size_t next_cut = 0, start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        end = end == std::string::npos ? list.size() : end + 1;
        size_t first = next_cut;
        while (next_cut < cuts.size() && cuts[next_cut].start < end)
            next_cut++;
        std::vector<Cut> line_cuts(cuts.begin() + (long)first, cuts.begin() + (long)next_cut);
        if (!line_cuts.empty() && only_white_space_left(list, start, end, line_cuts)) {
            start = end;
            continue;
        }
        size_t at = start;
        for (const Cut &cut : line_cuts) {
            kept.append(list, at, cut.start - at);
            at = cut.end;
        }
        kept.append(list, at, end - at);
        start = end;
    }
    return kept;
}
