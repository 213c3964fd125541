// The board: what the player sees of the hidden word, one underscore for
// each byte not yet uncovered.  Positions are bytes, not characters.
#pragma once

#include <cstddef>

// Writes len underscores and a zero byte into show.
void fill_mask(char *show, size_t len);

// Uncovers every byte of quiz equal to ch.  True if any matched, also when
// all of them were uncovered already.
bool reveal(char ch, const char *quiz, char *show);

// Prints text with its bytes spread out, in the board's frame.
void print_spaced(const char *text);
