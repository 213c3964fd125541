#include "word_text.h"

static bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::vector<std::string> split_words(const std::string &bytes)
{
    std::vector<std::string> words;
    std::string token;
    for (size_t i = 0; i <= bytes.size(); i++) {
        if (i < bytes.size() && !is_space(bytes[i])) {
            token += bytes[i];
            continue;
        }
        if (!token.empty() && token.size() <= 39)
            words.push_back(token);
        token.clear();
    }
    return words;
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
