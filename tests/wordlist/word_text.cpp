#include "word_text.h"

static bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next word at or after *at: stores it and moves *at past the
// white-space byte that ends it.  False when none is left.
static bool next_word(const std::string &bytes, size_t *at, std::string *word)
{
    std::string token;
    for (; *at < bytes.size(); ++*at) {
        if (!is_space(bytes[*at])) {
            token += bytes[*at];
            continue;
        }
        if (!token.empty() && token.size() <= 39) {
            ++*at;
            *word = token;
            return true;
        }
        token.clear();
    }
    *word = token;
    return !token.empty() && token.size() <= 39;
}

std::vector<std::string> split_words(const std::string &bytes)
{
    std::vector<std::string> words;
    size_t at = 0;
    for (std::string word; next_word(bytes, &at, &word);)
        words.push_back(word);
    return words;
}

size_t end_of_words(const std::string &bytes, int64_t count)
{
    size_t at = 0;
    std::string word;
    for (int64_t i = 0; i < count; i++)
        if (!next_word(bytes, &at, &word))
            return bytes.size();
    return at;
}

std::string random_word_text(std::mt19937 &gen, size_t tokens)
{
    static const size_t lengths[] = {1, 2, 3, 5, 8, 13, 24, 38, 39, 40, 41, 63, 64, 65, 100, 129};
    static const unsigned char word_bytes[] = {
        'A', 'Z', 'a', 'q', '0', 0x00, 0x01, 0x08, 0x0E, 0x1A, 0x1F, 0x21, 0x7F,
        0x80, 0x89, 0x8A, 0x8D, 0xA0, 0xB0, 0xC9, 0xFF,
    };
    static const char *const separators[] = {" ", "\t", "\n", "\v", "\f", "\r", "\r\n", "  \r\n\t"};
    std::uniform_int_distribution<size_t> pick_length(0, std::size(lengths) - 1);
    std::uniform_int_distribution<size_t> pick_byte(0, std::size(word_bytes) - 1);
    std::uniform_int_distribution<size_t> pick_separator(0, std::size(separators) - 1);
    std::uniform_int_distribution<int> percent(0, 99);

    std::string text;
    if (percent(gen) < 30)
        text += separators[pick_separator(gen)];
    for (size_t t = 0; t < tokens; t++) {
        // Short words mostly, as in a real list.
        size_t length = percent(gen) < 60 ? 1 + pick_length(gen) % 6 : lengths[pick_length(gen)];
        for (size_t i = 0; i < length; i++)
            text += (char)word_bytes[pick_byte(gen)];
        text += separators[pick_separator(gen)];
    }
    if (percent(gen) < 50)
        text.pop_back();  // sometimes no white space at the very end
    return text;
}
