// Word list texts for the tests, and their words found the simplest way:
// the reference both scanners are held against.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The words of bytes that fit a word buffer, in order.  No end mark.
std::vector<std::string> split_words(const std::string &bytes);

// Where a skip of count words must stop: just after the white-space byte
// that ends the last of them, or at the end of the text.
size_t end_of_words(const std::string &bytes, int64_t count);

// Tokens of every awkward length (39, 40, 64, over 128 bytes) made of
// letters, bytes 0x80 to 0xFF, 0x1A, and the neighbours of the white-space
// bytes, between runs of every white-space byte and CR LF.
std::string random_word_text(std::mt19937 &gen, size_t tokens);
