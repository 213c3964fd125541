// Fuzz target: any bytes as the word list, read by the word reader and by
// a plain reference of the format written out here; the two must agree on
// the count and on every word.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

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
    const char *base = getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/wordguess-fuzz-XXXXXX";
    if (!mkdtemp(dir.data()))
        abort();
    list_path = dir + "/dic.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> expected = reference_words(data, size);
    write_list(data, size);

    static WordReader reader;  // 64 KiB: not on the stack
    if (!word_reader_open(&reader, list_path.c_str()))
        disagree("open", 0);
    if (count_words(&reader) != (int64_t)expected.size())
        disagree("count", expected.size());

    word_reader_rewind(&reader);
    char word[WORD_SIZE];
    for (size_t i = 0; i < expected.size(); i++) {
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

    // Counting again from the start sees the same list.
    word_reader_rewind(&reader);
    if (count_words(&reader) != (int64_t)expected.size())
        disagree("count after rewind", expected.size());
    word_reader_close(&reader);
    return 0;
}
