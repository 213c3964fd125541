// Fuzz target: any bytes as the word list, read by the word reader and by
// a plain reference of the format written out here; the two must agree on
// the count, on every word and on skipping, in blocks of any size and with
// either scanner.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "fuzz_folder.h"
#include "word_reader.h"

namespace {

std::string list_path;

bool is_white_space(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// The format, byte by byte: the first 0x1A ends the content; a word is a
// run of bytes other than white space; one over 39 bytes is no word.  A CR
// LF pair reads as LF, which splits words alike, so it needs no step here.
std::vector<std::string> reference_words(const uint8_t *data, size_t size)
{
    const void *stop = memchr(data, 0x1A, size);
    if (stop)
        size = (size_t)((const uint8_t *)stop - data);
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i <= size; i++) {
        if (i < size && !is_white_space(data[i])) {
            word += (char)data[i];
            continue;
        }
        if (!word.empty() && word.size() < WORD_SIZE)
            words.push_back(word);
        word.clear();
    }
    return words;
}

[[noreturn]] void disagree(const char *what, size_t index)
{
    fprintf(stderr, "word reader and reference disagree: %s at word %zu\n", what, index);
    abort();
}

void write_list(const uint8_t *data, size_t size)
{
    FILE *fp = fopen(list_path.c_str(), "wb");
    if (!fp || fwrite(data, 1, size, fp) != size || fclose(fp) != 0) {
        perror(list_path.c_str());
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::string dir = make_fuzz_folder();
    list_path = dir + "/dic.txt";
    return 0;
}

namespace {

// One way of reading: the block size and the scanner.
struct ReadingMode {
    size_t block_size;
    Scanner scanner;
};

const ReadingMode MODES[] = {
    {READ_BLOCK_SIZE, Scanner::fast}, {READ_BLOCK_SIZE, Scanner::plain},
    // Small blocks end inside words, inside CR LF, just before 0x1A, and
    // off the fast scanner's 64-byte stride.
    {3, Scanner::fast}, {3, Scanner::plain}, {67, Scanner::fast}, {67, Scanner::plain},
};

WordReader reader;  // 64 KiB: not on the stack

void open_list(const ReadingMode &mode)
{
    if (!word_reader_open(&reader, list_path.c_str()))
        disagree("open", 0);
    reader.block_size = mode.block_size;
    reader.scanner = mode.scanner;
}

void check_words_from(size_t first, const std::vector<std::string> &expected)
{
    char word[WORD_SIZE];
    for (size_t i = first; i < expected.size(); i++) {
        memset(word, 0x55, sizeof word);
        if (!read_word(&reader, word))
            disagree("missing word", i);
        const std::string &want = expected[i];
        if (memcmp(word, want.data(), want.size()) != 0 || word[want.size()] != '\0')
            disagree("different word", i);
    }
    memset(word, 0x55, sizeof word);
    if (read_word(&reader, word))
        disagree("word after the last", expected.size());
    for (char c : word)
        if (c != 0x55)
            disagree("buffer changed at the end", expected.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> expected = reference_words(data, size);
    int64_t count = (int64_t)expected.size();
    write_list(data, size);
    // Where to skip to: anywhere from the first word to past the last.
    int64_t skip = size > 0 ? data[size - 1] % (count + 2) : 0;

    for (const ReadingMode &mode : MODES) {
        open_list(mode);
        if (count_words(&reader) != count)
            disagree("count", expected.size());

        word_reader_rewind(&reader);
        check_words_from(0, expected);

        word_reader_rewind(&reader);
        int64_t skipped = skip_words(&reader, skip);
        if (skipped != (skip < count ? skip : count))
            disagree("skipped", (size_t)skip);
        check_words_from((size_t)skipped, expected);

        // Counting on from a word in the middle sees the rest.
        word_reader_rewind(&reader);
        skip_words(&reader, skipped);
        if (count_words(&reader) != count - skipped)
            disagree("count after skipping", (size_t)skipped);
        word_reader_close(&reader);
    }
    return 0;
}
