// The word list, dic.txt in the current directory: the draw of a word for
// a game and the addition of a word the list does not hold yet.  Nothing
// here speaks to the player: the results say what happened.
//
// What every reader and writer of the list shares: its name, the size of a
// word, and the byte that ends what can be read of it.
#pragma once

#include <cstddef>
#include <cstdint>

// Opened relative to the current directory; no other path is tried.
constexpr char DIC_FILE[] = "dic.txt";

// A word buffer: a word of at most 39 bytes, and its zero byte.  A longer
// word in the list is no word at all.
constexpr size_t WORD_SIZE = 40;

// The first such byte ends the content of the list, as in text files of
// old: nothing after it is counted, drawn or compared.
constexpr char END_OF_CONTENT = 0x1A;

// Every reader of the list reads it in blocks of this size, whatever the
// size of the list.
constexpr size_t READ_BLOCK_SIZE = 64 * 1024;

// Draws a random word into quiz (a 40-byte word buffer).  False, and quiz
// all zero, when the list is missing, holds no word or cannot be read to
// its end.
bool pick_word(char *quiz);

// pick_word with the generator seeded by seed instead of the clock.
bool pick_word_seeded(char *quiz, uint32_t seed);

enum class SaveResult {
    saved,      // on the disk, as a line of its own at the end
    present,    // the list holds it already: nothing written
    not_saved,  // the list cannot be written or read back, or the word holds 0x1A
};

// Upper-cases word in place (a-z only), the form the list keeps, and
// appends it as a line unless the list holds it already.
SaveResult save_word(char *word);
