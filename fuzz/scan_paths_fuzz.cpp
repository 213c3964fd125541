// Fuzz target: the list's fast paths against the word-by-word reader.  The
// input, placed so that it straddles the end of the first read block, is
// the content of dic.txt.  The reference reads it one word at a time from
// blocks with the plain scanner; the scanning paths (the fast and the
// portable scanner, in blocks of several sizes) must give the same count, the same words and the
// same skips, also from the places a count marked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "word_reader.h"

namespace {

std::string list_path;
WordReader reader;  // 64 KiB: not on the stack

[[noreturn]] void disagree(const char *what, const char *path, size_t index)
{
    fprintf(stderr, "%s: %s at word %zu\n", path, what, index);
    abort();
}

// The first byte of the input picks how far before the first block's end
// the list proper starts, and what stands before it: white space, or a
// word's bytes that run into the list's first word.  The second picks the
// words to skip; the list follows.
const size_t HEAD = 2;

std::string list_content(const uint8_t *data, size_t size)
{
    if (size < HEAD)
        return "";
    size_t before = READ_BLOCK_SIZE - data[0] % 72;
    char filler = data[0] & 0x80 ? 'W' : '\n';
    return std::string(before, filler) + std::string((const char *)data + HEAD, size - HEAD);
}

struct Path {
    const char *name;
    size_t block_size;
    Scanner scanner;
};

// The reference first: word by word, the plain scanner, blocks of 64 KiB.
const Path REFERENCE = {"word by word", READ_BLOCK_SIZE, Scanner::plain};
const Path PATHS[] = {
    {"fast scanner", READ_BLOCK_SIZE, Scanner::fast},
    {"portable scanner", READ_BLOCK_SIZE, Scanner::portable},
    {"61-byte blocks, fast scanner", 61, Scanner::fast},
    {"29-byte blocks, portable scanner", 29, Scanner::portable},
};

void open_list(const Path &path)
{
    if (!word_reader_open(&reader, list_path.c_str()))
        disagree("open", path.name, 0);
    reader.block_size = path.block_size;
    reader.scanner = path.scanner;
}

std::vector<std::string> words_one_by_one()
{
    open_list(REFERENCE);
    std::vector<std::string> words;
    char word[WORD_SIZE];
    while (read_word(&reader, word))
        words.push_back(word);
    word_reader_close(&reader);
    return words;
}

void expect_word(const Path &path, const std::vector<std::string> &words, size_t index)
{
    char word[WORD_SIZE];
    bool more = read_word(&reader, word);
    if (more != (index < words.size()))
        disagree(more ? "a word after the last" : "a word missing", path.name, index);
    if (more && words[index] != word)
        disagree("another word", path.name, index);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::string dir = make_fuzz_folder();
    list_path = dir + "/dic.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    write_fuzz_list(list_path, list_content(data, size));
    const std::vector<std::string> words = words_one_by_one();
    const int64_t count = (int64_t)words.size();
    // Where to skip to: anywhere from the first word to past the last.
    const int64_t skip = size >= HEAD ? data[1] % (count + 2) : 0;

    for (const Path &path : PATHS) {
        open_list(path);
        if (count_words(&reader) != count)
            disagree("count", path.name, words.size());
        // From the last place the count marked before the word, as the draw goes.
        if (skip < count) {
            int64_t passed = word_reader_rewind_near(&reader, skip);
            if (passed > skip || skip_words(&reader, skip - passed) != skip - passed)
                disagree("skipped from a mark", path.name, (size_t)skip);
            expect_word(path, words, (size_t)skip);
        }

        word_reader_rewind(&reader);
        int64_t skipped = skip_words(&reader, skip);
        if (skipped != (skip < count ? skip : count))
            disagree("skipped", path.name, (size_t)skip);
        for (size_t i = (size_t)skipped; i <= words.size(); i++)
            expect_word(path, words, i);

        // The words and the count after them, from the last of the skip.
        word_reader_rewind(&reader);
        skip_words(&reader, skipped);
        if (count_words(&reader) != count - skipped)
            disagree("count after skipping", path.name, (size_t)skipped);
        word_reader_close(&reader);
    }
    return 0;
}
