// The word list, dic.txt in the current directory: the draw of a word for
// a game and the addition of a word the list does not hold yet.
#pragma once

#include <cstdint>

// Draws a random word into quiz (a 40-byte word buffer, all zero on entry).
// quiz stays empty when there is no word; the messages are printed then.
void pick_word(char *quiz);

// pick_word with the generator seeded by seed instead of the clock.
void pick_word_seeded(char *quiz, uint32_t seed);

// Menu choice 2: asks for a word and appends it, upper-cased, to the list.
void add_word();
