// Fuzz target: the import's pass over a list against a plain reading of it.
// The input's first byte picks the size of the blocks the pass reads and
// which words the table of candidates holds; the rest is the content of
// the list.  The reference splits the content, up to the first 0x1A, at
// white space, and reads each word as the game does (up to a zero byte,
// none of over 39 bytes); the pass must find the same words of the table,
// each at the place where the list first holds it, and count the same
// words.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dic_file.h"
#include "fuzz_folder.h"
#include "list_lookup.h"
#include "word_table.h"
#include "wordlist.h"

namespace {

std::string list_path;

const size_t BLOCK_SIZES[] = {1, 2, 7, 16, 39, 40, 64, 65, 100, 4096, READ_BLOCK_SIZE};
const size_t BLOCK_CHOICES = sizeof BLOCK_SIZES / sizeof BLOCK_SIZES[0];

bool is_space(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// The words of the readable content, as the game reads them, in order;
// tokens of over 39 bytes are no words.
std::vector<std::string> plain_words(const std::string &content)
{
    std::vector<std::string> words;
    size_t end = content.find('\x1A');
    if (end == std::string::npos)
        end = content.size();
    size_t at = 0;
    while (at < end) {
        if (is_space((unsigned char)content[at])) {
            at++;
            continue;
        }
        size_t start = at;
        while (at < end && !is_space((unsigned char)content[at]))
            at++;
        if (at - start < WORD_SIZE) {
            std::string token = content.substr(start, at - start);
            words.push_back(std::string(token.c_str()));  // up to a zero byte
        }
    }
    return words;
}

// Some of the list's words, and neighbours of them: one byte more, one
// less, the last one changed; which ones, by the choice.
std::vector<std::string> table_words(const std::vector<std::string> &list, unsigned choice)
{
    std::vector<std::string> words;
    auto add = [&words](const std::string &word) {
        if (word.empty() || word.size() >= WORD_SIZE)
            return;
        for (const std::string &held : words) {
            if (held == word)
                return;
        }
        words.push_back(word);
    };
    size_t step = 1 + choice % 4;
    for (size_t n = choice / 4 % 3; n < list.size() && words.size() < 200; n += step) {
        const std::string &word = list[n];
        add(word);
        if (!word.empty()) {
            add(word + "Q");
            add(word.substr(0, word.size() - 1));
            add(word.substr(0, word.size() - 1) + (char)(word.back() ^ 1));
        }
    }
    add("A");
    return words;
}

void record_find(void *context, uint32_t index, uint64_t words)
{
    ((std::map<uint32_t, uint64_t> *)context)->emplace(index, words);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    list_path = make_fuzz_folder() + "/dic.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string content((const char *)data + 1, size - 1);
    const size_t block_size = BLOCK_SIZES[data[0] % BLOCK_CHOICES];
    const std::vector<std::string> list = plain_words(content);
    const std::vector<std::string> candidates = table_words(list, data[0] / BLOCK_CHOICES);
    WordTable table;
    word_table_clear(&table);
    bool added;
    for (const std::string &word : candidates)
        word_table_add(&table, word.data(), word.size(), &added);

    std::map<uint32_t, uint64_t> expected;
    for (size_t n = 0; n < list.size(); n++) {
        for (size_t i = 0; i < candidates.size(); i++) {
            if (list[n] == candidates[i])
                expected.emplace((uint32_t)i, n + 1);
        }
    }

    write_fuzz_list(list_path, content);
    DicFile file;
    if (!dic_file_open_for_reading(&file, list_path.c_str()))
        abort();
    std::map<uint32_t, uint64_t> found;
    ListLookup lookup;
    bool read = look_up_list_in_blocks(&file, block_size, table, record_find, nullptr, &found,
                                       &lookup);
    dic_file_close(&file);
    size_t mark = content.find('\x1A');
    if (!read || found != expected || lookup.words != list.size() || !lookup.whole ||
        lookup.mark != (mark != std::string::npos) ||
        lookup.content_end != (lookup.mark ? mark : content.size())) {
        fprintf(stderr, "blocks of %zu: %zu words found of %zu, %llu words counted of %zu\n",
                block_size, found.size(), expected.size(), (unsigned long long)lookup.words,
                list.size());
        abort();
    }
    return 0;
}
