// What fix and remove make of a list's bytes, with no file in sight: the
// commands around them read the list and put the result in its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a fix changed, by kind.
struct FixTally {
    uint64_t signature = 0;    // a UTF-8 signature at the start dropped
    uint64_t upper_cased = 0;  // ASCII words holding a-z
    uint64_t duplicates = 0;   // later copies of a word dropped
    uint64_t too_long = 0;     // words over 39 bytes dropped
    uint64_t end_marks = 0;    // bytes 0x1A dropped
    uint64_t relined = 0;      // words put on a CR LF line of their own
    uint64_t blank_lines = 0;  // lines of white space alone dropped
    uint64_t words = 0;        // words in the fixed list
};

// The words the game would see in list were a 0x1A white space, in their
// order, each on a CR LF line of its own: the signature dropped, words of
// ASCII bytes upper-cased, only the first of equal words kept, words over
// 39 bytes dropped.  Other words stay as they are.
std::string fixed_list(const std::string &list, FixTally *tally);

// list without each occurrence of the words (as the list holds them, each
// at most 39 bytes, no white space): the word and the white space before
// it on its line go; a line left with white space alone goes whole, its
// line end too.  Every other byte stays.  removed[i] counts words[i].  A
// 0x1A separates words as white space does, but stays.
std::string list_without(const std::string &list, const std::vector<std::string> &words,
                         std::vector<uint64_t> *removed);
