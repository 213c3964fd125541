// A plain model of what fix and remove promise, byte by byte over a list
// in memory: the fuzz target and the unit tests hold the edits to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "list_edits.h"
#include "word_kinds.h"

namespace rewrite_model {

inline bool is_space(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// 0x1A ends a token as white space does, yet is_space leaves it out: model_remove does not cut it
// along with a word and does not take a line holding one for empty.
inline bool separates(unsigned char c)
{
    return is_space(c) || c == 0x1A;
}

struct Token {
    size_t start, length;
};

// Tokens are maximal runs, so none has length 0, and reading goes on past 0x1A: "A", 0x1A, " B"
// gives {0, 1} and {3, 1}.
inline std::vector<Token> tokens_of(const std::string &bytes)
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

inline std::string model_fix(const std::string &list, FixTally *tally)
{
    *tally = FixTally();
    std::string bytes = list;
    // Taken off before the split, so that it does not count towards the 39 bytes and the first
    // word still starts at offset 0, a line start.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes = bytes.substr(3);
        tally->signature = 1;
    }
    for (char c : bytes)
        tally->end_marks += c == 0x1A;
    // A line feed at the very end opens no further line: "A\n\n" has one blank line.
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
        // Measured before signatures are stripped below: three signature bytes and 37 letters make
        // 40, and the token is dropped.
        if (t.length > 39) {
            tally->too_long++;
            continue;
        }
        std::string word = bytes.substr(t.start, t.length);
        // Only until the first word is written; in later words these bytes are kept as part of the
        // word.
        while (out.empty() && word.size() >= 3 && word.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            word = word.substr(3);
            tally->signature++;
        }
        if (word.empty())
            continue;
        bool past_end = false;
        for (size_t i = 0; i < t.start; i++)
            past_end = past_end || bytes[i] == 0x1A;
        if (past_end && is_unreadable(word.data(), word.size())) {
            tally->unreadable_after_end++;
            continue;
        }
        bool ascii = true, lower = false;
        for (char c : word) {
            ascii = ascii && (unsigned char)c < 0x80;
            lower = lower || (c >= 'a' && c <= 'z');
        }
        // One byte from 0x80 up leaves the whole word as it is, its ASCII letters included.
        if (ascii && lower) {
            for (char &c : word)
                c = c >= 'a' && c <= 'z' ? (char)(c - 32) : c;
            tally->upper_cased++;
        }
        bool seen = false;
        // Compared after upper-casing, so "cat CAT cat" keeps one word and counts two duplicates
        // and two upper-cased.
        for (const std::string &k : kept)
            seen = seen || k == word;
        if (seen) {
            tally->duplicates++;
            continue;
        }
        bool line_start = t.start == 0 || bytes[t.start - 1] == '\n';
        size_t after = t.start + t.length;
        bool crlf = after + 1 < bytes.size() && bytes[after] == '\r' && bytes[after + 1] == '\n';
        // Counts a kept word unless it already stood alone between a line start and CR LF: "A
        // B\r\n" counts two.
        tally->relined += !(line_start && crlf);
        kept.push_back(word);
        out += word + "\r\n";
    }
    tally->words = kept.size();
    return out;
}

inline std::string model_remove(const std::string &list, const std::vector<std::string> &words,
                         std::vector<uint64_t> *removed)
{
    removed->assign(words.size(), 0);
    std::vector<bool> cut(list.size(), false);
    for (const Token &t : tokens_of(list)) {
        // Matching is exact, case included, and stops at the first equal entry, so a word given
        // twice is counted for its first place only.
        for (size_t w = 0; w < words.size(); w++) {
            if (t.length > 39 || list.compare(t.start, t.length, words[w]) != 0)
                continue;
            (*removed)[w]++;
            size_t from = t.start;
            // The white space before the word goes with it, back to the line feed at most: "A B C"
            // without B is "A C".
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
        // Steps past the line feed, so that it belongs to its line and goes when the line is
        // dropped.
        while (end < list.size() && list[end++] != '\n') {
        }
        bool any_cut = false, only_space = true;
        for (size_t i = start; i < end; i++) {
            any_cut = any_cut || cut[i];
            only_space = only_space && (cut[i] || is_space((unsigned char)list[i]));
        }
        // A line goes whole only if a cut left nothing but white space; lines that were blank
        // before stay.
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

// Compares each count that model_fix fills in; one left out here would let a wrong tally pass.
inline bool same(const FixTally &a, const FixTally &b)
{
    return a.signature == b.signature && a.upper_cased == b.upper_cased &&
           a.duplicates == b.duplicates && a.too_long == b.too_long &&
           a.end_marks == b.end_marks && a.relined == b.relined &&
           a.blank_lines == b.blank_lines && a.words == b.words &&
           a.unreadable_after_end == b.unreadable_after_end;
}

}  // namespace rewrite_model
